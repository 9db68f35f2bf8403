// The edit box and the two kinds of label a design may name. Windows-only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/Controls_win.h"
#include "controls/WinControl_win.h"
#include "window/WindowProcedure_win.h"

namespace forms {

class BalloonTip;

// Single-line edit box: a native EDIT child window with the sunken border, left-aligned,
// scrolling horizontally, in the control's font. Typed characters pass through OnKeyPress
// one byte (system code page) at a time; setting the byte to 0 swallows the character.
// Characters an input method composes arrive the same way, one at a time. OnKeyDown sees
// the virtual key; setting it to 0 swallows the key. A password box's text is overwritten
// in the window before the window goes, so the memory it frees holds no password.
// A box given a Caps Lock warning shows it in a balloon at the box while it has the focus
// and Caps Lock is on.
class TRzEdit : public TWinControl {
 public:
  explicit TRzEdit(TComponent* owner);
  ~TRzEdit() override;

  // Current text as 8-bit bytes of the system code page.
  std::string Text() const;
  void SetText(const std::string& text);
  int MaxLength() const { return max_length_; }  // 0: no limit
  void SetMaxLength(int length);
  char PasswordChar() const { return password_char_; }  // 0: plain text
  void SetPasswordChar(char ch);

  void SetFocus() override;

  // The balloon's title and text (design texts, GBK); a box without a title warns of
  // nothing. The balloon shows when the box takes the focus with Caps Lock on, or Caps Lock
  // goes on while it has it; it goes when Caps Lock goes off, the focus leaves, the user
  // clicks it, or the box's window goes.
  void SetCapsLockWarning(std::string title, std::string text);

  // Named after its label by the form; a password box is protected. Its text is never
  // offered through accessibility from here: the system's object of the box tells it,
  // and refuses to for a password box.
  TAccessibleRole AccessibleRole() const override { return arEditText; }
  TAccessibleStates AccessibleStates() const override { return password_char_ ? asProtected : 0; }

  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;

  bool ReadProperty(const std::string& name, const DesignValue& value, DesignReader& reader) override;

  // Internal: the subclassed box's messages (see WindowProcedure_win.h).
  LRESULT WindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT WindowDestroyed(HWND hwnd, WPARAM wp, LPARAM lp);

 protected:
  HWND CreateWindowHandle(HWND parent) override;
  void HandleCreated() override;
  void HandleDestroying() override;
  void FontChanged() override;
  void ScaleChanged() override;
  // The result string of the input method's current composition (GCS_RESULTSTR), without
  // a terminating zero; empty when there is none.
  virtual std::vector<wchar_t> CompositionResult(HWND hwnd) const;

 private:
  void ApplyFont();
  // Shows or hides the Caps Lock balloon for the focus and Caps Lock as they are now;
  // `fresh`: the focus came or Caps Lock's key went down, so a balloon the user dismissed
  // may come back.
  void UpdateCapsLockWarning(bool fresh);
  // The balloon follows the box's font and the dialog's scale: called when the balloon is
  // made, whenever the font changes, and once a rescale has given the form its new factor.
  void ScaleCapsLockWarning();
  // Runs one typed character through OnKeyPress, byte by byte: false when it is swallowed;
  // a handler may replace it.
  bool FilterChar(wchar_t& ch);
  // Inserts a composition's result a character at a time, as if each were typed.
  void TypeComposedText(HWND hwnd);
  // Overwrites the window's text in place with filler of the same length, keeping no undo.
  void OverwriteWindowText(HWND hwnd);
  // The window is going: its text is kept in text_ (a password box's then overwritten in
  // the window). Runs unhooked, so the box itself answers.
  void KeepText(HWND hwnd);
  // Gives the window back its own procedure and lets go of it.
  void Unhook(HWND hwnd) noexcept;
  std::string text_;  // held while there is no window
  int max_length_ = 0;
  char password_char_ = 0;
  WindowSubclass subclass_;  // in front of the system EDIT procedure while the window lives
  std::string caps_title_, caps_text_;
  std::unique_ptr<BalloonTip> caps_tip_;
};

// What the two kinds of label share: text for screen readers, a link once it can be
// clicked, whose focus cue lies around its text, clear of the glyphs.
class TLabelControl : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  TAccessibleRole AccessibleRole() const override { return OnClick ? arLink : arStaticText; }
  RECT FocusCueRect() const override {
    RECT around = ClientRect();
    InflateRect(&around, 2, 2);
    return around;
  }
};

// Plain one-line text with no background of its own, sized to its text. The caption is a
// design text (GBK), drawn and measured as UTF-16 on a system of any code page.
class TRzLabel : public TLabelControl {
 public:
  explicit TRzLabel(TComponent* owner);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool autoSize);
  void SetTransparent(bool transparent);
  // Background colour when not transparent.
  TColor Color() const { return color_; }
  void SetColor(TColor color);

  bool ReadProperty(const std::string& name, const DesignValue& value, DesignReader& reader) override;
  void Loaded() override;

 protected:
  void Paint() override;
  void FontChanged() override;
  std::string AccessibleText() const override { return caption_; }
  // Resizes to the text when AutoSize is on.
  void AdjustSize();

 private:
  std::string caption_;
  bool auto_size_ = true;
  bool transparent_ = false;
  TColor color_ = clBtnFace;
};

// Text lines drawn in the label's own font without background; sizes itself to the text.
// A change of its font (style, colour, ...) resizes and repaints it at once. The lines are
// design texts (GBK), drawn and measured as UTF-16 on a system of any code page.
class TbsSkinTextLabel : public TLabelControl {
 public:
  explicit TbsSkinTextLabel(TComponent* owner);

  const std::vector<std::string>& Lines() const { return lines_; }
  void SetLines(std::vector<std::string> lines);

  bool ReadProperty(const std::string& name, const DesignValue& value, DesignReader& reader) override;
  void Loaded() override;

 protected:
  void Paint() override;
  void FontChanged() override;
  std::string AccessibleText() const override;  // the lines, one after the other
  void AdjustSize();

 private:
  std::vector<std::string> lines_;
  std::vector<int> line_heights_;  // as last measured, one per line
};

}  // namespace forms

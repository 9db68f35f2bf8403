// The component class registry and the readers of the controls' colours and fonts.
#include "controls/ControlDesign_win.h"
#include "base/NameTable.h"
#include "base/ThreadState_win.h"

namespace forms {

namespace {

// At namespace scope, made before any code of the library runs: a function-local static
// would need a thread-safe first-use guard, which links the thread library's condition
// variables into the DLL. Every dialog's construction registers and reads it, on whatever
// thread the host called from, so it is guarded.
base::NameTable<ComponentFactory> g_registry;
SRWLOCK g_registry_lock = SRWLOCK_INIT;

}  // namespace

void RegisterComponentClass(const std::string& className, ComponentFactory factory) {
  const base::LockScope lock(g_registry_lock, base::LockScope::kExclusive);
  g_registry[className] = factory;
}

ComponentFactory FindComponentClass(const std::string& className) {
  const base::LockScope lock(g_registry_lock, base::LockScope::kShared);
  const ComponentFactory* found = g_registry.Find(className);
  return found ? *found : nullptr;
}

// ---- Shared property readers -------------------------------------------------------------

TColor ReadColor(const DesignValue& value) {
  if (value.kind == DesignValue::Kind::Integer) return static_cast<TColor>(static_cast<uint32_t>(value.integer));
  // A constant table: no initialisation at run time, and no map code for one look-up.
  static const DesignName kNames[] = {
      {"clBlack", 0x000000},  {"clMaroon", 0x000080},  {"clGreen", 0x008000},   {"clOlive", 0x008080},
      {"clNavy", 0x800000},   {"clPurple", 0x800080},  {"clTeal", 0x808000},    {"clGray", 0x808080},
      {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF},     {"clLime", 0x00FF00},    {"clYellow", 0x00FFFF},
      {"clBlue", 0xFF0000},   {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},    {"clWhite", 0xFFFFFF},
      {"clBtnFace", clBtnFace}, {"clWindow", clWindow}, {"clWindowText", clWindowText},
      {"clGrayText", clGrayText}, {"clBtnText", kSystemColorFlag | COLOR_BTNTEXT},
      {"clBtnShadow", kSystemColorFlag | COLOR_BTNSHADOW}, {"clBtnHighlight", kSystemColorFlag | COLOR_BTNHIGHLIGHT},
      {"clHighlight", kSystemColorFlag | COLOR_HIGHLIGHT}, {"clHighlightText", kSystemColorFlag | COLOR_HIGHLIGHTTEXT},
      {"clInfoBk", kSystemColorFlag | COLOR_INFOBK}, {"clInfoText", kSystemColorFlag | COLOR_INFOTEXT},
      {"clWindowFrame", kSystemColorFlag | COLOR_WINDOWFRAME}, {"clMenu", kSystemColorFlag | COLOR_MENU},
      {"clMenuText", kSystemColorFlag | COLOR_MENUTEXT}, {"clCaptionText", kSystemColorFlag | COLOR_CAPTIONTEXT},
  };
  return static_cast<TColor>(ReadNamed(value, kNames, "colour"));
}

bool ReadFontProperty(TFont& font, const std::string& subName, const DesignValue& value) {
  if (subName == "Name") {
    font.SetName(value.AsString());
  } else if (subName == "Height") {
    font.SetHeight(value.AsInt());
  } else if (subName == "Size") {
    // Points at the design resolution of 96 dpi.
    font.SetHeight(-MulDiv(value.AsInt(), 96, 72));
  } else if (subName == "Color") {
    font.SetColor(ReadColor(value));
  } else if (subName == "Style") {
    static const DesignName kStyles[] = {
        {"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline}, {"fsStrikeOut", fsStrikeOut}};
    font.SetStyle(static_cast<TFontStyles>(ReadNamedSet(value, kStyles, "font style")));
  } else if (subName == "Charset") {
    if (value.kind == DesignValue::Kind::Integer) {
      int cs = value.AsInt();
      if (cs < 0 || cs > 255) throw EDesignError("charset out of range");
      font.SetCharset(static_cast<uint8_t>(cs));
      return true;
    }
    static const DesignName kCharsets[] = {
        {"ANSI_CHARSET", ANSI_CHARSET},       {"DEFAULT_CHARSET", DEFAULT_CHARSET},
        {"SYMBOL_CHARSET", SYMBOL_CHARSET},   {"GB2312_CHARSET", GB2312_CHARSET},
        {"CHINESEBIG5_CHARSET", CHINESEBIG5_CHARSET}, {"OEM_CHARSET", OEM_CHARSET},
    };
    font.SetCharset(static_cast<uint8_t>(ReadNamed(value, kCharsets, "charset")));
  } else if (subName == "Pitch") {
    value.AsIdent();
  } else {
    return false;
  }
  return true;
}

}  // namespace forms

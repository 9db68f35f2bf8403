// Building the login window from its stored design.
#include "login/LoginFrmMain.h"

#include <functional>
#include <initializer_list>

#include "login/LoginRules.h"
#include "base/CallPhases.h"
#include "assets/DesignResource_win.h"
#include "login/ScaledArtwork_win.h"
#include "widgets/pngextra.h"

TLoginFrm::TLoginFrm(forms::TComponent* owner) : forms::TForm(owner) {
  const callphase::Scope phase(callphase::Phase::Design);
  // The design names these classes; registering twice is harmless.
  forms::RegisterStandardClasses();
  widgets::RegisterPngButtonClasses();
  RegisterHandlers();
  ReadDesign(assets::LoadPackedDesign("TLOGINFRM"));
  BindControls();
  // The scale is the one reading the design took from the screen, and again the one of a
  // change of resolution (ScaleChanged); the background follows the client area.
  artwork_ = std::make_unique<assets::ScaledArtwork>(
      *img1, std::initializer_list<assets::ScaledButton>{{PNGButton1, "CLOSE_NORMAL", "CLOSE_OVER"},
                                                         {btnland, "PILL_NORMAL", "PILL_OVER"},
                                                         {btn_close, "PILL_NORMAL", "PILL_OVER"}});
  artwork_->Use(ScaleNumerator(), ScaleDenominator());
}

TLoginFrm::~TLoginFrm() = default;

void TLoginFrm::ScaleChanged() {
  forms::TForm::ScaleChanged();
  artwork_->Use(ScaleNumerator(), ScaleDenominator());
}

namespace {
// A handler of the window as the event type whose parameters it takes.
template <class... Parameters>
std::function<void(Parameters...)> Handler(TLoginFrm* form, void (TLoginFrm::*method)(Parameters...)) {
  return [form, method](Parameters... arguments) { (form->*method)(arguments...); };
}
}  // namespace

void TLoginFrm::RegisterHandlers() {
#define QZ_REGISTER_HANDLER(name, parameters) RegisterHandler(#name, Handler(this, &TLoginFrm::name));
  QZ_LOGIN_HANDLERS(QZ_REGISTER_HANDLER)
#undef QZ_REGISTER_HANDLER
}

void TLoginFrm::BindControls() {
  // A design lacking any of these (or naming it with another class) is broken: FindChild
  // throws and the window object is never handed out half-bound.
#define QZ_BIND_CONTROL(Class, name) name = FindChild<Class>(#name);
  QZ_LOGIN_CONTROLS(QZ_BIND_CONTROL)
#undef QZ_BIND_CONTROL
  PNGButton1->SetAccessibleName(loginrules::kCloseButtonName);
  // A password typed with Caps Lock on fails on the service's side with no word why: the
  // password box warns, as the system's own password boxes do. The user box does not.
  edPassword->SetCapsLockWarning(loginrules::kCapsLockTitle, loginrules::kCapsLockText);
  // In high contrast the background's title band (its rows 0..29, assets/make_artwork.py)
  // is drawn as a caption, the title and the close cross on it.
  SetTitleBandHeight(30);
  // Every control a user can click is reached from the keyboard too, in this order (the
  // boxes keep the places the design gives them, first and second).
  const std::initializer_list<forms::TControl*> tabOrder = {
      edUserName, edPassword, btnland, btn_close, LKlbRegedit, bslklbPassword, PNGButton1};
  int order = 0;
  for (forms::TControl* stop : tabOrder) {
    stop->SetTabStop(true);
    stop->SetTabOrder(order++);
  }
  // Keys that reach the window itself, while a button or a link has the focus.
  OnKeyDown = Handler(this, &TLoginFrm::FormKeyDown);
}

// The form read from its design: components created by class name, properties applied,
// handlers bound by name; and the classes the toolkit registers for designs.
#include "form/FormScale_win.h"
#include "form/Forms_win.h"

#include "design/DesignParser.h"

namespace forms {

namespace {
// Handlers are looked up by the names the design gives, and every look-up is noted: a
// registered handler the design never names (its event line lost) fails the reading as much
// as a name the table lacks.
class HandlerBinder : public DesignReader {
 public:
  using Table = base::NameTable<TForm::THandler>;
  // Sizes one flag per handler-table entry, all false at first, so `bound_[i]` always refers to
  // the table's i-th entry. The binder keeps a reference to the table, so the table must outlive
  // the reading.
  explicit HandlerBinder(const Table& handlers) : handlers_(handlers), bound_(handlers.Entries().size()) {}
  // Each of the five handler kinds goes through Find with its own type, so a name that is
  // registered under a different kind fails the reading.
  TNotifyEvent NotifyHandler(const std::string& name) override { return Find<TNotifyEvent>(name); }
  TMouseEvent MouseHandler(const std::string& name) override { return Find<TMouseEvent>(name); }
  TMouseMoveEvent MouseMoveHandler(const std::string& name) override { return Find<TMouseMoveEvent>(name); }
  TKeyEvent KeyHandler(const std::string& name) override { return Find<TKeyEvent>(name); }
  TKeyPressEvent KeyPressHandler(const std::string& name) override { return Find<TKeyPressEvent>(name); }

  // Throws EDesignError naming the first registered handler no event of the design took.
  void CheckEveryHandlerBound() const {
    const auto& entries = handlers_.Entries();
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (!bound_[i]) throw EDesignError("handler " + entries[i].first + " is bound to no event of the design");
  }

 private:
  // Scans the table and stops at the first entry with the given name. If that entry holds another
  // kind, the loop breaks and throws without marking it. For example, with {"OkClick":
  // TNotifyEvent}, KeyHandler("OkClick") throws and leaves "OkClick" unbound.
  template <class T>
  T Find(const std::string& name) {
    const auto& entries = handlers_.Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].first != name) continue;
      const T* handler = std::get_if<T>(&entries[i].second);
      if (!handler) break;
      bound_[i] = true;
      return *handler;
    }
    throw EDesignError("no handler " + name + " of the right kind");
  }
  const Table& handlers_;
  std::vector<bool> bound_;  // by the handler table's entries, in their order
};

void ApplyProperty(TComponent& target, const DesignProperty& prop, DesignReader& reader) {
  bool known;
  try {
    known = target.ReadProperty(prop.name, prop.value, reader);
  } catch (const EDesignError& e) {
    throw EDesignError("design line " + std::to_string(prop.line) + ": " + target.Name() + "." + prop.name +
                       ": " + e.what());
  }
  if (!known)
    throw EDesignError("design line " + std::to_string(prop.line) + ": unknown property " + prop.name + " of " +
                       target.Name());
}
// Creates the children of `node` on `form`, under `parent`, each noted in `created`.
void ReadNode(TForm& form, const DesignNode& node, TWinControl* parent, std::vector<TComponent*>& created,
              DesignReader& reader) {
  // Children are handled in design order, each one depth-first. A child's class, name and
  // properties are settled before its own children are read.
  for (const DesignNode& child : node.children) {
    ComponentFactory factory = FindComponentClass(child.className);
    if (!factory)
      throw EDesignError("design line " + std::to_string(child.line) + ": unknown class " + child.className);
    // The name is checked across the whole form before the component is made. Names must therefore
    // be unique form-wide, not just under one parent.
    if (form.FindComponent(child.name))
      throw EDesignError("design line " + std::to_string(child.line) + ": duplicate name " + child.name);
    TComponent* component = factory(&form);
    // The form must own the result, since ReadDesign later treats every entry in `created` as the
    // form's own.
    if (!component || component->Owner() != &form)
      throw EDesignError("factory of " + child.className + " made no component owned by the form");
    component->SetLoading(true);
    component->SetName(child.name);
    // Components are noted in creation order, parents before their children. ReadDesign later
    // clears loading and calls Loaded in this same order.
    created.push_back(component);
    // The parent is set before any property is applied. Components that are not controls, such as
    // TTimer, get no parent.
    if (auto* control = dynamic_cast<TControl*>(component)) control->SetParent(parent);
    for (const DesignProperty& prop : child.properties) ApplyProperty(*component, prop, reader);
    auto* windowed = dynamic_cast<TWinControl*>(component);
    // Only a windowed control may hold children. For a leaf, `windowed` may be null, which is
    // harmless because the recursion then has no children to place.
    if (!child.children.empty() && !windowed)
      throw EDesignError("design line " + std::to_string(child.line) + ": " + child.name + " cannot hold controls");
    ReadNode(form, child, windowed, created, reader);
  }
}
}  // namespace

// Order matters. The whole tree is read before handlers are checked, since any component may name
// any handler. Scaling uses the PixelsPerInch and TextHeight already read. Every component leaves
// loading before any Loaded call runs, and the form's own Loaded comes last.
void TForm::ReadDesign(const std::string& text) {
  RegisterStandardClasses();
  DesignNode root = ParseDesign(text);
  HandlerBinder reader(handlers_);
  SetName(root.name);
  for (const DesignProperty& prop : root.properties) ApplyProperty(*this, prop, reader);
  std::vector<TComponent*> created;
  ReadNode(*this, root, this, created, reader);
  reader.CheckEveryHandlerBound();
  scaler_->ScaleForScreen();
  for (TComponent* c : created) c->SetLoading(false);
  for (TComponent* c : created) c->Loaded();
  Loaded();
}

// A name registered again replaces the earlier handler. Every handler registered here must be
// named by some event of the design, or ReadDesign throws.
void TForm::RegisterHandler(const std::string& name, THandler handler) { handlers_[name] = std::move(handler); }

// Returns true for each name it handles. Any other name is passed to TWinControl::ReadProperty,
// whose answer decides whether the property is known.
bool TForm::ReadProperty(const std::string& name, const DesignValue& value, DesignReader& reader) {
  if (name == "Caption") {
    SetCaption(value.AsString());
  } else if (name == "ClientWidth") {
    // Each client dimension keeps the other one's current value, so the order of ClientWidth and
    // ClientHeight in the design makes no difference.
    SetClientSize(value.AsInt(), client_.height);
  } else if (name == "ClientHeight") {
    SetClientSize(client_.width, value.AsInt());
  } else if (name == "Color") {
    SetColor(ReadColor(value));
  } else if (name == "BorderStyle") {
    static const DesignName kStyles[] = {{"bsNone", bsNone},         {"bsSingle", bsSingle},
                                         {"bsSizeable", bsSizeable}, {"bsDialog", bsDialog},
                                         {"bsToolWindow", bsToolWindow}, {"bsSizeToolWin", bsSizeToolWin}};
    border_style_ = static_cast<TBorderStyle>(ReadNamed(value, kStyles, name));
    // Sets the current client size again so that it holds under the new border style.
    SetClientSize(client_.width, client_.height);
  } else if (name == "FormStyle") {
    static const DesignName kStyles[] = {
        {"fsNormal", fsNormal}, {"fsMDIChild", fsMDIChild}, {"fsMDIForm", fsMDIForm}, {"fsStayOnTop", fsStayOnTop}};
    form_style_ = static_cast<TFormStyle>(ReadNamed(value, kStyles, name));
  } else if (name == "Position") {
    static const DesignName kPositions[] = {
        {"poDesigned", poDesigned},         {"poDefault", poDefault},
        {"poDefaultPosOnly", poDefaultPosOnly}, {"poDefaultSizeOnly", poDefaultSizeOnly},
        {"poScreenCenter", poScreenCenter}, {"poDesktopCenter", poDesktopCenter},
        {"poMainFormCenter", poMainFormCenter}, {"poOwnerFormCenter", poOwnerFormCenter}};
    position_ = static_cast<TPosition>(ReadNamed(value, kPositions, name));
  } else if (name == "TransparentColor") {
    transparent_color_ = value.AsBool();
  } else if (name == "TransparentColorValue") {
    transparent_color_value_ = ReadColor(value);
  } else if (name == "OnShow") {
    OnShow = reader.NotifyHandler(value.AsIdent());
  } else if (name == "PixelsPerInch") {
    const int ppi = value.AsInt();
    // Zero or negative values are rejected before they reach the scaler.
    if (ppi <= 0) throw EDesignError("PixelsPerInch must be positive");
    scaler_->SetDesignResolution(ppi);
  } else if (name == "TextHeight") {
    const int height = value.AsInt();
    if (height <= 0) throw EDesignError("TextHeight must be positive");
    scaler_->SetDesignTextHeight(height);
  } else if (name == "Visible") {
    value.AsBool();  // the form is shown by Show/ShowModal only
  } else if (name == "OldCreateOrder" || name == "Scaled" || name == "AutoScroll" || name == "Ctl3D" ||
             name == "KeyPreview") {
    // These are read only to check that they are booleans, and their values are discarded.
    value.AsBool();
  } else if (name == "BorderIcons") {
    // Only the value's kind is checked; the set's members are ignored.
    if (value.kind != DesignValue::Kind::Set) throw EDesignError("BorderIcons expects a set");
  } else {
    return TWinControl::ReadProperty(name, value, reader);
  }
  return true;
}


namespace {
// The factory makes T through the owner, so the component passes ReadNode's ownership check.
template <class T>
TComponent* Make(TComponent* owner) {
  return owner->CreateOwned<T>();
}
}  // namespace

void RegisterStandardClasses() {
  // Registering again writes what is there: each dialog's construction asks, on whichever
  // thread the host called from, and the registry is guarded (design/Design_win.cpp).
  RegisterComponentClass("TRzEdit", &Make<TRzEdit>);
  RegisterComponentClass("TRzLabel", &Make<TRzLabel>);
  RegisterComponentClass("TbsSkinTextLabel", &Make<TbsSkinTextLabel>);
  RegisterComponentClass("TImage", &Make<TImage>);
  RegisterComponentClass("TTimer", &Make<TTimer>);
}

}  // namespace forms

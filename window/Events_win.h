// The root object and the kinds of event the toolkit raises: what controls hold, what a
// design binds by handler name and what the form's handler table lists. Windows-only.
#pragma once

#include <cstdint>
#include <functional>

namespace forms {

class TObject {
 public:
  virtual ~TObject() = default;
};

enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };
// Shift state bits.
using TShiftState = uint32_t;
constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16,
                      ssMiddle = 32;

using TNotifyEvent = std::function<void(TObject* sender)>;
using TMouseEvent = std::function<void(TObject* sender, TMouseButton, TShiftState, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState, int x, int y)>;
using TKeyEvent = std::function<void(TObject* sender, uint16_t& key, TShiftState)>;
using TKeyPressEvent = std::function<void(TObject* sender, char& key)>;

}  // namespace forms

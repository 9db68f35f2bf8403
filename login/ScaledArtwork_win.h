// The login window's pictures at the scale its layout took from the screen. Windows-only.
#pragma once

class TLoginFrm;

namespace login {

// Gives the background and the image buttons of a login window whose design has been read
// (and scaled for the screen) pictures drawn for that scale, each at the design picture's
// size times the scale: the stored pictures of the exact scale, otherwise those of the
// next larger one drawn down with area filtering. At the design's own scale nothing is
// touched. A stored picture that is missing or unreadable is replaced by the design's own,
// redrawn to size.
void UseScaledArtwork(TLoginFrm& form);

}  // namespace login

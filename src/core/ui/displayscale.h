#pragma once
// The application's display scale (percent) and what depends on it: sizes
// given for scale 100 and the size of the pictures the program loads.

class QWidget;

namespace lodrix {

// The display scale in force: the workstation setting `Scale`.
int displayScale();
void setDisplayScale(int percent);

// A size given for scale 100, at the scale.
inline int scaledSize(int size, int scale = displayScale()) { return size * scale / 100; }

// Places a control at a position and size given for scale 100.
void placeScaled(QWidget* widget, int x, int y, int width, int height, int scale = displayScale());

// The picture size for the scale: 16 grows to 24 from 150 and 32 from 200,
// 24 to 32 from 125 and 48 from 175, 32 to 48 from 150; other sizes stay.
int SCALEIMAGESIZE(int size, int scale = displayScale());

}  // namespace lodrix

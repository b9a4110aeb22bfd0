#pragma once

#include <QSize>

class QWidget;

// Sizes a top-level window by its outer size, frame and title bar included, as every window of the
// program is designed. The platform tells the real frame only once the window is shown (and a
// window manager may change it later), so the size is applied again whenever the frame changes;
// keepCentred re-centres the window each time.
void SetOuterSize(QWidget* window, const QSize& outer, bool keepCentred);

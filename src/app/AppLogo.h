#pragma once

#include <QIcon>
#include <QPixmap>

// The program's logo, drawn rather than shipped: a database drum with a turning-back arrow.
QPixmap VelmoraLogo(int size);
QIcon VelmoraIcon();

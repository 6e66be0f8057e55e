#pragma once

#include <QPixmap>

// Pictures drawn once and kept for the rest of the run. Every control that shows the same
// picture gets the same pixmap, so Qt's pixmap cache, which keys what it derives from a picture
// (the selected and disabled forms, scaled copies) by the pixmap, holds one set per picture and
// not one per entry ever shown.
class PictureCache {
public:
    using Drawing = QPixmap (*)();

    // The picture that this drawing makes, drawn the first time it is asked for. Only the UI
    // thread calls it; the reference stays valid until the program ends.
    static const QPixmap& Picture(Drawing drawing);
};

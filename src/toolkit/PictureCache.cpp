#include "toolkit/PictureCache.h"

#include <QCoreApplication>

#include <map>

namespace {

// A node-based map: references to its values stay valid as it grows.
std::map<PictureCache::Drawing, QPixmap>& drawnPictures() {
    static std::map<PictureCache::Drawing, QPixmap> drawn;
    return drawn;
}

// Pixmaps belong to the application object: they go with it, not after it.
void forgetPictures() {
    drawnPictures().clear();
}

} // namespace

const QPixmap& PictureCache::Picture(Drawing drawing) {
    auto& drawn = drawnPictures();
    auto found = drawn.find(drawing);
    if (found == drawn.end()) {
        if (drawn.empty())
            qAddPostRoutine(forgetPictures);
        found = drawn.emplace(drawing, drawing()).first;
    }
    return found->second;
}

#pragma once

#include "platform/Drive.h"

#include <QPixmap>

namespace browser {

// The pictures of the directory list and the drive chooser, 16 by 16 pixels in the 16 colours of
// the original display, drawn from pixel maps in code. Each is drawn once and then shared by
// every entry that shows it, however often the lists are built again.
class BrowserPictures {
public:
    static const QPixmap& openFolder();    // the root and the directories above the current one
    static const QPixmap& currentFolder(); // the current directory
    static const QPixmap& closedFolder();  // a subdirectory of the current one
    static const QPixmap& drive(platform::DriveKind kind); // FLOPPY, HARD, NETWORK, CDROM or RAM
};

} // namespace browser

#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QTimer>

#include <optional>

class QWidget;

// Keeps a box in the middle of its screen's available area, its window manager's frame
// included. The box calls Shown from its showEvent and Moved from its moveEvent. A window
// manager frames the box only after it is shown, and the toolkit learns the frame's size a
// little later still, with no event to say so: the box is looked at every 50 ms for two seconds
// and centred again, frame included, once the frame is known. A box the user drags meanwhile
// keeps its size and frame and so stays where it is put. Without a window manager the box is
// centred as it stands.
class FrameCentring : public QObject {
public:
    explicit FrameCentring(QWidget& box);

    void Shown();
    void Moved();

private:
    // Places the box with its frame in the middle of the screen's available area, unless it
    // was already centred with the size and the frame it has now.
    void centre();
    // Asks again for the place asked for last when the window system put the box's inside, not
    // its frame, there (as it may while the frame is still unknown to it).
    void placeFrameAgainIfTheInsideTookItsPlace();

    struct Placement {
        QSize size;
        QMargins frame; // the window manager's
        bool operator==(const Placement&) const = default;
    };
    QWidget& box_;
    std::optional<Placement> centredFor_;
    std::optional<QPoint> askedFramePlace_;
    QTimer frameWatch_;
    int frameChecks_ = 0;
};

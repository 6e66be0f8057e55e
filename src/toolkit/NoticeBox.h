#pragma once

#include <QMargins>
#include <QMessageBox>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QTimer>

#include <optional>

// The modal message box behind every notice and error box, in the middle of the screen. Ctrl+C
// puts its caption, text and button as plain text on the clipboard, framed by dashed lines, as
// the message boxes of the system the program comes from do; users paste a notice into a report
// that way. Its title bar offers only to close it, and it is wide enough for its caption.
class NoticeBox : public QMessageBox {
public:
    NoticeBox(Icon icon, const QString& caption, const QString& text);

    // The width a box needs for its title bar to show the caption whole beside the window
    // manager's buttons. A box is never narrower.
    static int TitleBarWidth(const QString& caption);

    // What Ctrl+C puts on the clipboard for this box.
    QString ClipboardText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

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
    std::optional<Placement> centredFor_;
    std::optional<QPoint> askedFramePlace_;
    QTimer frameWatch_;
    int frameChecks_ = 0;
};

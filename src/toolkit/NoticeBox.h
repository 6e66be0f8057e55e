#pragma once

#include "toolkit/FrameCentring.h"

#include <QMessageBox>
#include <QString>

// The modal message box behind every notice and error box, in the middle of the screen. Ctrl+C
// puts its caption, text and button as plain text on the clipboard, framed by dashed lines, as
// the message boxes of the system the program comes from do; users paste a notice into a report
// that way. Its title bar offers only to close it, and it is wide enough for its caption. It
// belongs to the program's main window (the window manager keeps it with that window, as the
// progress box) and writes its texts in the program's face (IPAGothic), as the main window does.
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
    FrameCentring centring_;
};

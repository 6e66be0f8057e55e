#pragma once

#include "toolkit/FrameCentring.h"

#include <QDialog>

#include <cstdint>
#include <string_view>

class QLabel;
class QProgressBar;
class TBitBtn;

// The box a long copy shows: caption the executable's file name, the From and To names, the
// bytes done of the total, a bar and a Cancel button. It is modal for the whole application, so
// the main window takes no input while it stands. Cancel (clicked, or Enter or Space while it
// has the focus), Esc and the window manager's close only note that the user wants the copy
// stopped; the sink hides the box at once and removes it when the copy ends. It stands in the
// middle of the screen, frame included, as the notices do, and writes every text in the program's
// face (IPAGothic), so a path reads as it does in the main window ("\" drawn as the yen sign).
class ProgressBox : public QDialog {
    Q_OBJECT
public:
    ProgressBox(QWidget* parent, std::string_view fromFile, std::string_view toFile,
                std::int64_t total);

    // Shows done bytes of the total.
    void SetDone(std::int64_t done);

    // The texts as shown, for tests and for the clipboard of a report.
    QString FromText() const;
    QString ToText() const;
    QString BytesText() const;
    int BarValue() const;
    TBitBtn* CancelButton() const { return cancel_; }

    // How a count of bytes is written in the box ("1,234,567").
    static QString GroupedDigits(std::int64_t bytes);

signals:
    // The user asked for the copy to stop (once).
    void CancelAsked();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* from_;
    QLabel* to_;
    QLabel* bytes_;
    QProgressBar* bar_;
    TBitBtn* cancel_;
    std::int64_t total_;
    bool cancelled_ = false;
    FrameCentring centring_;

    void cancel();
};

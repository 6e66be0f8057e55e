#pragma once

#include "toolkit/CancellableBox.h"

#include <cstdint>
#include <string_view>

class QLabel;
class QProgressBar;

// The box a long copy shows: the From and To names, the bytes done of the total, a bar and
// Cancel. Modal for the whole application, so the main window takes no input while it stands;
// the sink hides the box at once when the user cancels and removes it when the copy ends.
class ProgressBox : public CancellableBox {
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

    // How a count of bytes is written in the box ("1,234,567").
    static QString GroupedDigits(std::int64_t bytes);

private:
    QLabel* from_;
    QLabel* to_;
    QLabel* bytes_;
    QProgressBar* bar_;
    std::int64_t total_;
};

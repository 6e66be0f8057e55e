#pragma once

#include "toolkit/CancellableBox.h"

#include <string_view>

class QLabel;

// The box shown while a call waits on a medium that has not answered for a moment: a line
// saying that the program waits, the path waited for and Cancel. The waiter closes the box at
// once when the user gives the wait up.
class MediumWaitBox : public CancellableBox {
    Q_OBJECT
public:
    MediumWaitBox(QWidget* parent, std::string_view path);

    // The path as shown, for tests.
    QString PathText() const;

private:
    QLabel* path_;
};

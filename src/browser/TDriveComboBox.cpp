#include "browser/TDriveComboBox.h"

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    connect(this, &QComboBox::activated, this, [this] { emit Click(); });
    connect(this, &QComboBox::currentIndexChanged, this, [this] { emit Change(); });
}

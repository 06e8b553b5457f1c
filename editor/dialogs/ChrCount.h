#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>

class QLabel;
class QWidget;

// The box that shows the three character counts.
class TCountResult : public QDialog {
    Q_OBJECT
public:
    TCountResult(QWidget* parent, int64_t node, int64_t subtree, int64_t overall);

    // "%10.0n": the locale's thousands separator, no decimals, blanks on the left to 10.
    static QString formatCount(int64_t count);

    QLabel* SelNodeLabel = nullptr;
    QLabel* SelTreeLabel = nullptr;
    QLabel* OverallLabel = nullptr;
};

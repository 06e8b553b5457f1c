#pragma once

#include "MainUnit1.h"
#include "WaitCursor.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>

#include <algorithm>
#include <cstdint>

// The bar in status panel 0 while a file is read or written; moves in steps of a
// hundredth, and paints at most every RepaintMs, so that a long file does not spend
// its time painting and a short one does not paint a hundred times.
class TMainForm1::ProgressDisplay {
public:
    static constexpr qint64 RepaintMs = 40;

    ProgressDisplay(TMainForm1& window, int64_t maximum)
        : m_panel(window.m_statusPanels[0]), m_maximum(std::max<int64_t>(1, maximum)) {
        m_panel->setText({});
        m_panel->setFrameStyle(QFrame::NoFrame);
        m_bar = new QProgressBar(m_panel);
        m_bar->setTextVisible(false);
        m_bar->setRange(0, 100);
        m_bar->setGeometry(0, 2, 200, std::max(4, window.statusBar()->height() - 2 - 2));
        m_bar->show();
        m_bar->repaint();
        m_sinceRepaint.start();
    }
    ~ProgressDisplay() {
        delete m_bar;
        m_panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_panel->setText({});
    }
    ProgressDisplay(const ProgressDisplay&) = delete;
    ProgressDisplay& operator=(const ProgressDisplay&) = delete;

    void setPosition(int64_t position) {
        const int percent =
            static_cast<int>(std::clamp<int64_t>(position * 100 / m_maximum, 0, 100));
        // The bar paints itself on every value it takes. The clock is asked again only a
        // thousandth further on: a reader reports after every line, and asking costs.
        if (percent == m_bar->value() || position < m_nextClockCheck)
            return;
        if (m_sinceRepaint.elapsed() < RepaintMs) {
            m_nextClockCheck = position + m_maximum / 1000;
            return;
        }
        m_bar->setValue(percent);
        m_bar->repaint();
        m_sinceRepaint.start();
    }

private:
    QLabel* m_panel;
    QProgressBar* m_bar = nullptr;
    int64_t m_maximum;
    int64_t m_nextClockCheck = 0;
    QElapsedTimer m_sinceRepaint;
    WaitCursor m_wait;
};

#pragma once

// The one way a list page builds its button bar and its keys (F3 open, F4 taken, F5 read again, F6 clear
// the filters, F7 print): each button and key runs its work through the guard.
#include <QString>

#include <functional>
#include <vector>

#include "backoffice/base/core/Prompter.h"

class QHBoxLayout;
class QKeyEvent;
class QPushButton;
class QWidget;

namespace velmora::components {
class DataGrid;
}

namespace velmora::backoffice {

struct PageButton {
    const char* name; // the object name, for the keyboard and for tests
    QString caption;
    std::function<void()> run;
};

struct PageKey {
    int key; // Qt::Key
    std::function<void()> run;
};

// Adds the buttons to the bar, in order; returns the last one added.
QPushButton* addPageButtons(QHBoxLayout& bar, QWidget& page, Prompter& prompter,
                            const std::vector<PageButton>& buttons);
// The keys act while the page or a widget on it has the focus, before the focused widget sees them (F4 no
// longer opens a drop-down list there).
void addPageKeys(QWidget& page, Prompter& prompter, const std::vector<PageKey>& keys);
// For a page that takes the keys its widgets leave (keyPressEvent): runs the key's work; false when the
// key is not one of the page's.
bool runPageKey(const QKeyEvent& event, Prompter& prompter, const std::vector<PageKey>& keys);
// A page: its button bar above the grid, which takes the rest.
void layOutPage(QWidget& page, QHBoxLayout* buttons, components::DataGrid* grid);

} // namespace velmora::backoffice

#pragma once

class QWidget;

namespace velmora::db {
class Transaction;
}

namespace velmora::backoffice {

class Prompter;

// The frame of a module with nomenclature pages (10 and 19): one tab per page, a tab not built yet says
// so. nullptr for any other module.
QWidget* createNomenclatureFrame(int module, db::Transaction& tr, Prompter& prompter, QWidget* parent);

} // namespace velmora::backoffice

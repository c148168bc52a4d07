#pragma once

namespace velmora::components {

// Qt's own texts in Bulgarian: the buttons of every question ("Да", "Не", "Отказ"), the file dialogs,
// the context menus of the edit boxes. Both programs speak Bulgarian whatever the desktop's language.
class QtTranslations {
public:
    // Loads Qt's Bulgarian translations into the running application; false when they are not installed
    // (the texts then stay English).
    static bool install();
};

} // namespace velmora::components

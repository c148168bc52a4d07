#include "backoffice/base/ui/StoredTextValidator.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "backoffice/base/core/StoredText.h"
#include "backoffice/base/ui/Guard.h"

namespace velmora::backoffice {

StoredTextValidator::StoredTextValidator(const QString& caption, Prompter& prompter, QObject* parent)
    : QValidator(parent), m_caption(caption), m_prompter(prompter) {}

QValidator::State StoredTextValidator::validate(QString& input, int&) const {
    const auto unstorable = firstUnstorable(input.toStdString());
    if (!unstorable) return Acceptable;
    // Told once the key has been handled: a message box opened inside the edit's own typing would
    // run an event loop in the middle of it.
    const std::string words = unstorableText(m_caption.toStdString(), *unstorable);
    QTimer::singleShot(0, this, [this, words] { guarded(m_prompter, [&] { m_prompter.message(words); }); });
    return Invalid;
}

void refuseUnstorableText(QLineEdit& edit, const QString& caption, Prompter& prompter) {
    if (edit.validator()) return;
    QString plain = caption;
    plain.remove(QChar('&'));
    edit.setValidator(new StoredTextValidator(plain, prompter, &edit));
}

} // namespace velmora::backoffice

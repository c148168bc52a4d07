#pragma once

// Refuses, as it is typed or pasted, a character the database's WIN1251 texts cannot hold, and tells
// which field refused it: the server would otherwise refuse the whole save without naming the field.
#include <QValidator>

#include "backoffice/base/core/Prompter.h"

class QLineEdit;

namespace velmora::backoffice {

class StoredTextValidator : public QValidator {
    Q_OBJECT
public:
    StoredTextValidator(const QString& caption, Prompter& prompter, QObject* parent);

    State validate(QString& input, int& pos) const override;

private:
    QString m_caption;
    Prompter& m_prompter;
};

// Gives `edit` the validator for the field `caption` (an edit with a validator of its own keeps it).
void refuseUnstorableText(QLineEdit& edit, const QString& caption, Prompter& prompter);

} // namespace velmora::backoffice

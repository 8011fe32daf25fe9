#pragma once

class QLineEdit;
class QString;
class QWidget;

namespace platform {

// Opens `edit` over `display` (a value shown on a picture or label) at the
// display's size, holding `text` wholly selected and with the focus:
// typing replaces the value shown instead of adding to it. The edit lies
// in no layout; its parent holds the display or one of its ancestors.
void openEditOver(QLineEdit *edit, const QWidget *display, const QString &text);

} // namespace platform

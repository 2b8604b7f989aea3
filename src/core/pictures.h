#pragma once
// The program's pictures by name, and the shared picture list that task
// panes and tab pages refer to by 1-based number. The pictures come from the
// desktop's icon theme, with a drawn stand-in where the theme has none.

#include <QIcon>
#include <QString>

namespace lodrix {

// The picture of a name used by menus, toolbars and buttons ("Abrir",
// "XA_BMP_DELETE", ...).
QIcon pictureIcon(const QString& name);
// The desktop theme's picture of that name (its symbolic form first), else
// the drawn one; faded out when disabled, as every picture of the program.
QIcon themeIcon(const QString& themeName, const QIcon& drawn);

// Numbers of the shared list that task panes use.
constexpr int kPicNew = 4;
constexpr int kPicEdit = 5;
constexpr int kPicDelete = 6;
constexpr int kPicSearch = 7;
constexpr int kPicClose = 10;
constexpr int kPicAccounts = 14;
constexpr int kPicSubaccounts = 15;
constexpr int kPicStatements = 21;
constexpr int kPicListing = 22;
constexpr int kPicTransfer = 25;

// The shared picture list: 29 names, numbered from 1.
int sharedPictureCount();
QString sharedPictureName(int number);
QIcon sharedPicture(int number);  // a null icon outside 1..29

}  // namespace lodrix

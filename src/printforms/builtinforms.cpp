/*
 * Lists and reads the forms built into Qt resources, in a folder named after the type in upper
 * case.
 */
#include "printforms/builtinforms.h"

#include "printforms/formreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lodrix {

namespace {

QString folderOf(const QString& type) { return QStringLiteral(":/") + type.toUpper(); }

}  // namespace

QStringList builtInForms(const QString& type)
{
    QStringList names;
    for (const QFileInfo& f : QDir(folderOf(type)).entryInfoList(QDir::Files))
        names += f.completeBaseName();
    names.sort(Qt::CaseInsensitive);
    return names;
}

QByteArray builtInForm(const QString& type, const QString& name)
{
    // The first file whose base name matches without regard to case decides the result. If it is
    // too large or cannot be opened, the result is empty, and no other file with that name is
    // tried.
    for (const QFileInfo& f : QDir(folderOf(type)).entryInfoList(QDir::Files)) {
        if (f.completeBaseName().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        QFile file(f.filePath());
        if (f.size() > kMaxFormText || !file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll();
    }
    return {};
}

}  // namespace lodrix

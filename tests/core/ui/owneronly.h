#pragma once
// Whether a file can be read and written by its owner and nobody else.

#include <QFile>

namespace lodrix::test {

inline bool isOwnerOnly(const QString& path)
{
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                      | QFile::WriteOther | QFile::ExeOther;
    const QFile::Permissions p = QFile::permissions(path);
    return p.testFlag(QFile::ReadOwner) && p.testFlag(QFile::WriteOwner) && !(p & others);
}

}  // namespace lodrix::test

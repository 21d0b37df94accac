#pragma once
#include <QString>

// Whether two paths name one file: the same device and inode when both are
// there (another name, a link or a hard link to it included), else the same
// absolute path once "." and ".." are resolved. Empty paths name nothing.
bool SameFile(const QString& a, const QString& b);

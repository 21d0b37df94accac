#include "buffer/file_read.h"

namespace {
// Piece read when the size is unknown or the file grew.
constexpr qint64 kPiece = 16 * 1024;
} // namespace

WholeFile ReadWholeFile(QIODevice& file, qint64 limit)
{
    WholeFile result;
    const auto fail = [&result](WholeFile::Status status) {
        result.status = status;
        result.bytes = QByteArray();
        return result;
    };
    const qint64 known = file.isSequential() ? 0 : file.size() - file.pos();
    if (known > limit)
        return fail(WholeFile::Status::TooLarge);

    result.bytes = QByteArray(qsizetype(qMax<qint64>(known, 0)), Qt::Uninitialized);
    qint64 got = 0;
    while (got < result.bytes.size()) {
        const qint64 n = file.read(result.bytes.data() + got, result.bytes.size() - got);
        if (n < 0)
            return fail(WholeFile::Status::Failed);
        if (n == 0)
            break;  // shorter than it said
        got += n;
    }
    result.bytes.truncate(qsizetype(got));

    char piece[kPiece];
    for (;;) {
        const qint64 n = file.read(piece, kPiece);
        if (n < 0)
            return fail(WholeFile::Status::Failed);
        if (n == 0)
            break;
        if (result.bytes.size() + n > limit)
            return fail(WholeFile::Status::TooLarge);
        result.bytes.append(piece, qsizetype(n));
    }
    return result;
}

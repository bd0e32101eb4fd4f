#include "toolkit/pictures.h"

#include "core/folders.h"
#include "core/logging.h"
#include "core/threads.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include <sys/stat.h>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

namespace tk {

namespace {

// Pictures nobody shows any more are kept up to this many bytes (the least recently used go
// first): the last few cards of a game at their slot size, while the pictures on screen and those
// made ahead (until they are shown) are always kept.
constexpr qsizetype kSpareBytes = 1024 * 1024;

// A picture file is read whole before it is decoded, and only up to 16 MiB: the largest we ship,
// the joker's @4x GIF, has 58 KB, and even an uncompressed picture of 2560 x 1440 fits. A larger
// file is refused as a missing one is.
constexpr qsizetype kMaxPictureBytes = 16 * 1024 * 1024;

struct Entry {
    QImage image;
    bool done = false;
    // Made ahead and not taken yet: kept whatever its size.
    bool ahead = false;
    // Made with keptPicture: kept for the whole run.
    bool kept = false;
    quint64 lastUse = 0;
};

class Store {
public:
    // Returns the picture under the key, making it with `make` if nobody has (waiting while
    // another thread makes it).
    QImage get(const QString& key, const std::function<QImage()>& make, bool ahead, bool kept)
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            auto it = m_entries.find(key);
            if (it == m_entries.end())
                break;
            if (it->done) {
                it->lastUse = ++m_clock;
                if (!ahead)
                    it->ahead = false;
                return it->image;
            }
            m_changed.wait(lock);
        }
        m_entries.insert(key, Entry{});
        lock.unlock();
        QImage made = make();
        lock.lock();
        auto it = m_entries.find(key);
        if (made.isNull()) {
            // Not kept: whoever asks again looks at the file again (and fails as we did).
            m_entries.erase(it);
        } else {
            it->image = made;
            it->done = true;
            it->ahead = ahead;
            it->kept = kept;
            it->lastUse = ++m_clock;
            trim();
        }
        m_changed.notify_all();
        return made;
    }

    // Sizes read from the pictures' headers (also where there is no picture: an invalid size).
    std::optional<QSize> size(const QString& key)
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_sizes.constFind(key);
        return it == m_sizes.cend() ? std::nullopt : std::optional<QSize>(*it);
    }
    void setSize(const QString& key, QSize size)
    {
        std::lock_guard lock(m_mutex);
        m_sizes.insert(key, size);
    }

    void clear()
    {
        std::unique_lock lock(m_mutex);
        m_sizes.clear();
        // Pictures being made are left to their makers.
        for (auto it = m_entries.begin(); it != m_entries.end();)
            it = it->done ? m_entries.erase(it) : std::next(it);
    }

private:
    // Drops the least recently used pictures that nobody holds, beyond the spare allowance.
    void trim()
    {
        for (;;) {
            qsizetype spare = 0;
            auto oldest = m_entries.end();
            for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
                if (!it->done || it->ahead || it->kept || !it->image.isDetached())
                    continue;
                spare += it->image.sizeInBytes();
                if (oldest == m_entries.end() || it->lastUse < oldest->lastUse)
                    oldest = it;
            }
            if (spare <= kSpareBytes || oldest == m_entries.end())
                return;
            m_entries.erase(oldest);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    QHash<QString, Entry> m_entries;
    QHash<QString, QSize> m_sizes;
    quint64 m_clock = 0;
};

Store& store()
{
    static Store s;
    return s;
}

// The file as the key knows it: a file replaced or removed during the run is a new picture. Read
// with stat itself: QFileInfo's time of change goes through the local time zone, which is not
// for two threads at once.
QString fileKey(const QString& kind, const QString& path)
{
    QString stamp;
    if (path.startsWith(u':')) {
        // Built into the program: never changes.
        if (!QFileInfo::exists(path))
            return {};
    } else {
        struct stat st {};
        // Only a plain file is a picture: a pipe or a device in its place is not looked into.
        if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            return {};
        stamp = QString::number(qint64(st.st_size)) + QLatin1Char('|') + QString::number(qint64(st.st_mtim.tv_sec)) +
                QLatin1Char('.') + QString::number(qint64(st.st_mtim.tv_nsec));
    }
    return kind + QLatin1Char('|') + stamp + QLatin1Char('|') + path;
}

// A reader of the picture at `path`, or none (false) when there is no plain file to read.
// Pictures built into the program are all PNG and are read as such: asked to find out the format
// itself, the reader first loads the image plugins of other formats (GIF, ICO, JPEG) to ask each
// whether it knows the file, which is most of the cost of the first picture the program reads.
// A picture of the application folder is read into `bytes` first, without waiting on a pipe or a
// device in its place and only as a plain file of sensible size, then decoded from there; its
// name's suffix is the format asked first, and its contents decide, as for a file read by name.
bool openReader(QImageReader& reader, QBuffer& bytes, const QString& path)
{
    if (path.startsWith(u':')) {
        const bool png = path.endsWith(QLatin1String(".png"));
        reader.setFileName(path);
        if (png)
            reader.setFormat(QByteArrayLiteral("png"));
        reader.setAutoDetectImageFormat(!png);
        return true;
    }
    const FileStart file = readPlainFile(path, kMaxPictureBytes);
    if (file.error != 0 || file.cut)
        return false;
    bytes.setData(file.bytes);
    if (!bytes.open(QIODevice::ReadOnly))
        return false;
    reader.setDevice(&bytes);
    reader.setFormat(QFileInfo(path).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(true);
    return true;
}

QImage decode(const QString& path)
{
    QBuffer bytes;
    QImageReader reader;
    if (!openReader(reader, bytes, path))
        return {};
    return reader.read();
}

// The format the screen draws fastest, which is also a pixmap's: a pixmap made from a picture in
// it shares the picture's pixels instead of copying them.
QImage forScreen(QImage image)
{
    if (image.isNull())
        return image;
    return std::move(image).convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                    : QImage::Format_RGB32);
}

QImage decodeAndScale(const QString& path, QSize size, qreal ratio)
{
    QImage image = forScreen(decode(path));
    if (image.isNull())
        return image;
    // Scaled in one smooth pass.
    if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(ratio);
    return image;
}

QImage decoded(const QString& path, bool ahead)
{
    const QString key = fileKey(QStringLiteral("file"), path);
    if (key.isEmpty())
        return {};
    return store().get(
        key, [&] { return forScreen(decode(path)); }, ahead, false);
}

QImage scaled(const QString& path, QSize size, qreal ratio, bool ahead)
{
    const QString key =
        fileKey(QStringLiteral("%1x%2@%3").arg(size.width()).arg(size.height()).arg(ratioKey(ratio)), path);
    if (key.isEmpty() || size.isEmpty())
        return {};
    return store().get(
        key, [&] { return decodeAndScale(path, size, ratio); }, ahead, false);
}

QSize headerSize(const QString& path)
{
    const QString key = fileKey(QStringLiteral("size"), path);
    if (key.isEmpty())
        return {};
    if (const std::optional<QSize> known = store().size(key))
        return *known;
    QBuffer bytes;
    QImageReader reader;
    const QSize size = openReader(reader, bytes, path) ? reader.size() : QSize();
    store().setSize(key, size);
    return size;
}

// The worker: one thread at a time, working through its list.
class Worker {
public:
    ~Worker() { stop(); }

    // Drops the work not begun and waits for the picture being made; nothing more is made ahead.
    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_work.clear();
            m_stopped = true;
        }
        if (m_thread.joinable())
            m_thread.join();
    }

    void add(QList<PictureWork> work)
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped)
            return;
        for (PictureWork& w : work)
            m_work.push_back(std::move(w));
        if (m_running)
            return;
        if (m_thread.joinable())
            m_thread.join();
        m_running = true;
        if (startThread(m_thread, [this] { run(); }))
            return;
        // Nothing is made ahead, then: whoever needs a picture makes it, as the store does for
        // every picture the worker has not reached.
        m_running = false;
        m_work.clear();
        m_idle.notify_all();
        if (!std::exchange(m_refused, true))
            qCWarning(lcKaartenklim,
                      "pictures are made when they are shown: no thread could be started to make them ahead");
    }

    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return !m_running; });
    }

private:
    void run()
    {
#ifdef Q_OS_LINUX
        // Behind the user-interface thread and the sound on a busy processor: this is work ahead.
        setpriority(PRIO_PROCESS, 0, 10);
#endif
        for (;;) {
            PictureWork w;
            {
                std::lock_guard lock(m_mutex);
                if (m_work.empty()) {
                    m_running = false;
                    m_idle.notify_all();
                    return;
                }
                w = std::move(m_work.front());
                m_work.pop_front();
            }
            if (w.make) {
                store().get(w.key, w.make, true, true);
                continue;
            }
            // As the image control will ask for it: drawn larger than its own size, the sharper
            // variant scaled to the device size; else the picture itself (with no size given,
            // only that). A file's picture is read when it is loaded, so it is always made.
            const QSize natural = headerSize(w.path);
            bool sharper = false;
            QSize device;
            SharperVariant large;
            if (!w.logical.isEmpty() && natural.isValid()) {
                device = deviceSize(w.logical, w.scale);
                large = sharperVariantCovering(w.path, device);
                sharper =
                    !large.path.isEmpty() && (device.width() > natural.width() || device.height() > natural.height());
            }
            if (!sharper || !w.path.startsWith(u':'))
                decoded(w.path, true);
            if (sharper)
                scaled(large.path, device, w.scale, true);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_idle;
    std::deque<PictureWork> m_work;
    std::thread m_thread;
    bool m_running = false;
    bool m_refused = false;
    bool m_stopped = false;
};

Worker& worker()
{
    // The store is made first, so that it is gone only after the worker has stopped.
    store();
    static Worker w;
    return w;
}

QString variantPath(const QString& path, int scale)
{
    const QFileInfo fi(path);
    return fi.path() + u'/' + fi.completeBaseName() + QStringLiteral("@%1x.").arg(scale) + fi.suffix();
}

} // namespace

QString ratioKey(qreal ratio)
{
    // A widget's ratio and the application's may differ in their last bits.
    return QString::number(qRound(ratio * 1000));
}

namespace {
// The built-in picture's @2x, @3x and @4x variants in turn, up to the first one that is enough;
// else the largest there is.
template <class Enough> SharperVariant walkVariants(const QString& path, Enough enough)
{
    SharperVariant v;
    for (int s : {2, 3, 4}) {
        const QString big = variantPath(path, s);
        const QSize size = headerSize(big);
        if (!size.isValid())
            continue;
        v = {big, size};
        if (enough(s, size))
            break;
    }
    return v;
}
} // namespace

SharperVariant sharperVariant(const QString& path, qreal scale)
{
    if (!path.startsWith(u':')) {
        const QString big = variantPath(path, 4);
        const QSize size = headerSize(big);
        return size.isValid() ? SharperVariant{big, size} : SharperVariant{};
    }
    return walkVariants(path, [scale](int s, QSize) { return s >= scale; });
}

SharperVariant sharperVariantCovering(const QString& path, QSize device)
{
    if (!path.startsWith(u':'))
        return sharperVariant(path, 4);
    return walkVariants(
        path, [device](int, QSize size) { return size.width() >= device.width() && size.height() >= device.height(); });
}

QSize deviceSize(QSize logical, qreal scale)
{
    return (QSizeF(logical) * scale).toSize();
}

QImage readPicture(const QString& path)
{
    return decode(path);
}

QImage decodedPicture(const QString& path)
{
    return decoded(path, false);
}

QImage scaledPicture(const QString& path, QSize size, qreal ratio)
{
    return scaled(path, size, ratio, false);
}

QSize pictureFileSize(const QString& path)
{
    return headerSize(path);
}

QImage keptPicture(const QString& key, const std::function<QImage()>& make)
{
    return store().get(QStringLiteral("kept|") + key, make, false, true);
}

void preparePictures(QList<PictureWork> work)
{
    // The worker stops as the application starts to go down, before Qt takes away what a picture
    // being made still uses (the threads of its smooth scaling, the image plugins).
    static const bool stopsWithTheApplication = [] {
        qAddPostRoutine([] { worker().stop(); });
        return true;
    }();
    (void)stopsWithTheApplication;
    for (PictureWork& w : work)
        if (w.make)
            w.key = QStringLiteral("kept|") + w.key;
    worker().add(std::move(work));
}

void waitForPreparedPictures()
{
    worker().wait();
}

void forgetPictures()
{
    store().clear();
}

} // namespace tk

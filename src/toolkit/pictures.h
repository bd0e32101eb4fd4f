#pragma once
// Decoded pictures, shared by every control that shows them: a file is decoded once, and a sharper
// variant is scaled once to each size it is drawn at. A worker thread can make them ahead, while
// the splash stands still, so that the next screens only take them; whoever asks for a picture the
// worker is making waits for it instead of decoding it again. Everything here is QImage, which may
// be made in any thread; pixmaps are made from them on the user-interface thread.
//
// A picture is known by its file's path, size and time of change: a file replaced during the run
// is decoded again, and one that has gone is looked for again (and fails as it would have). A
// picture file is read only when it is a plain file of at most 16 MiB, and never waited on: a pipe
// or a device in its place is no picture, as a missing file is not.
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <functional>

namespace tk {

// The file decoded as it comes, and not kept (built-in pictures are read as PNG without asking the
// other formats' plugins); a null image when it cannot be read as a picture.
QImage readPicture(const QString& path);

// The file decoded, in the format the screen draws fastest (32 bits a pixel, premultiplied where
// it has transparent parts); a null image when it cannot be read as a picture.
QImage decodedPicture(const QString& path);

// The file decoded and scaled down smoothly (area averaging) to exactly `size` device pixels, with
// the device pixel ratio `ratio`; a null image when the file cannot be read as a picture. Only the
// scaled picture is kept, not the decoded file.
QImage scaledPicture(const QString& path, QSize size, qreal ratio);

// The size of the picture in a file, from its header; invalid when there is none.
QSize pictureFileSize(const QString& path);

// Any other picture made once and kept under a key of the caller's (e.g. the screens' backdrop):
// `make` runs at most once per key at a time, in whichever thread asks first.
QImage keptPicture(const QString& key, const std::function<QImage()>& make);

// Where a picture's sharper variant lies for a screen of that scale, and its size: for a file the
// same name with "@4x" before the extension; for a built-in picture (":/...") the smallest of its
// "@2x", "@3x" and "@4x" pictures that covers the scale, else the largest. An empty path: none.
struct SharperVariant {
    QString path;
    QSize size;
};
SharperVariant sharperVariant(const QString& path, qreal scale);
// The sharper variant an image control draws to fill `device` pixels: for a built-in picture the
// smallest of its "@2x", "@3x" and "@4x" pictures that has that many pixels, else the largest (a
// picture whose plain file is already larger than it is shown needs a smaller variant than the
// scale says: the splash's logo at scale 3.78 is drawn from its @2x picture, a quarter of the
// pixels of its @4x one, still scaled down, never up); for a file its "@4x" picture.
SharperVariant sharperVariantCovering(const QString& path, QSize device);

// A scale as it is written in keys: the same for a widget's scale and the application's, which may
// differ in their last bits.
QString ratioKey(qreal ratio);

// The device size an image control of `logical` size draws at, at that scale.
QSize deviceSize(QSize logical, qreal scale);

// One piece of work for the worker: the picture in a file as an image control of `logical` size
// shows it at `scale` (decoded, and its sharper variant scaled to the control where it needs it),
// or a picture made with keptPicture (key and make set).
struct PictureWork {
    QString path;
    QSize logical;
    qreal scale = 1;
    QString key;
    std::function<QImage()> make;
};

// Starts a worker thread that does this work in order, at the lowest priority. Work given while
// the worker is busy is added to its list. When no thread can be started, nothing is made ahead:
// each picture is made when it is asked for.
void preparePictures(QList<PictureWork> work);
// Waits until the worker has done all its work (tests; the program's end waits too).
void waitForPreparedPictures();
// Forgets every kept picture (tests).
void forgetPictures();

} // namespace tk

/*
 * Keeps one boolean in an INI file that each load() and save() opens afresh, so nothing is held
 * between calls.
 */
#include "voice/voicesetting.h"

#include "toolkit/logging.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace kk::voorlezen {

namespace {
const QString key = QStringLiteral("voorlezen");
}

QString settingFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("kaartenklim/kaartenklim.conf"));
}

bool load()
{
    const QSettings settings(settingFile(), QSettings::IniFormat);
    return settings.value(key, false).toBool();
}

bool save(bool on)
{
    QSettings settings(settingFile(), QSettings::IniFormat);
    settings.setValue(key, on);
    // setValue() changes only the copy in memory; sync() writes it out now, so that status() can
    // report a failed write.
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    qCWarning(lcKaartenklim, "the switch Voorlezen cannot be saved in %s", qPrintable(settingFile()));
    return false;
}

} // namespace kk::voorlezen

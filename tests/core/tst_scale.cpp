// The program-wide scale: the factor that fits the design's play area on a screen, and the
// --scale and --help options as the command line gives them.
#include "core/scale.h"

#include <QTest>

class TstScale : public QObject {
    Q_OBJECT
private slots:
    // The available area is the screen minus its panels, in the desktop's logical pixels; the
    // factor leaves room for the window's frame and is the largest in hundredths that fits.
    void fitFactorPerScreen_data()
    {
        QTest::addColumn<QSize>("available");
        QTest::addColumn<double>("factor");
        QTest::newRow("1280x1024, by its width") << QSize(1280, 1024) << 1.59;
        QTest::newRow("1366x768, by its height") << QSize(1366, 768) << 1.3;
        QTest::newRow("1920x1080") << QSize(1920, 1080) << 1.85;
        // Only the height differs from the row above, and the factor drops from 1.85 to 1.78, so
        // the height is the limiting side here.
        QTest::newRow("1920x1080 with a 40-pixel panel") << QSize(1920, 1040) << 1.78;
        // More than twice the 1.85 of 1920x1080, because the allowance for the frame is a fixed
        // size and does not grow with the screen.
        QTest::newRow("3840x2160") << QSize(3840, 2160) << 3.78;
        QTest::newRow("3840x2160 at desktop scale 2") << QSize(1920, 1080) << 1.85;
        QTest::newRow("2560x1600") << QSize(2560, 1600) << 2.78;
        QTest::newRow("portrait 1080x1920, by its width") << QSize(1080, 1920) << 1.34;
        // Where the design does not fit, the factor stays at 1.0 instead of shrinking the play
        // area.
        QTest::newRow("portrait 768x1366, smaller than the design") << QSize(768, 1366) << 1.0;
        QTest::newRow("800x600, the design with no room for a frame") << QSize(800, 600) << 1.0;
        QTest::newRow("640x480, smaller than the design") << QSize(640, 480) << 1.0;
        QTest::newRow("empty") << QSize(0, 0) << 1.0;
    }
    void fitFactorPerScreen()
    {
        QFETCH(QSize, available);
        QFETCH(double, factor);
        const double f = tk::fitFactor(available);
        // QCOMPARE on doubles allows a tiny relative difference, so the binary rounding of the
        // hundredths does not matter.
        QCOMPARE(f, factor);
        // Whatever the screen, a factor above 1 keeps the play area and its title bar on it.
        if (f > 1.0) {
            const QSize room = available - tk::frameAllowance;
            QVERIFY(tk::designArea.width() * f <= room.width());
            QVERIFY(tk::designArea.height() * f <= room.height());
            // ...and a hundredth more would not.
            const double more = f + 0.01;
            // One side too large is enough: the tighter side sets the factor, and the other may
            // have room left, as the height has at 1280x1024.
            QVERIFY(tk::designArea.width() * more > room.width() || tk::designArea.height() * more > room.height());
        }
    }

    void options_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("help");
        QTest::addColumn<double>("scale"); // 0: fit
        QTest::addColumn<QString>("error");
        const QString bad = QStringLiteral("kaartenklim: bad --scale value '%1': use fit or a factor from 0.25 to 8");
        QTest::newRow("nothing") << QStringList{} << false << 0.0 << QString();
        QTest::newRow("fit") << QStringList{"--scale", "fit"} << false << 0.0 << QString();
        QTest::newRow("1") << QStringList{"--scale", "1"} << false << 1.0 << QString();
        QTest::newRow("1.5") << QStringList{"--scale", "1.5"} << false << 1.5 << QString();
        QTest::newRow("=1.75") << QStringList{"--scale=1.75"} << false << 1.75 << QString();
        // The later fit has to undo the 2 given before it, not just leave it standing.
        QTest::newRow("last one counts") << QStringList{"--scale", "2", "--scale", "fit"} << false << 0.0 << QString();
        QTest::newRow("Qt's own options pass")
            << QStringList{"-platform", "xcb", "--scale", "2"} << false << 2.0 << QString();
        // One dash or two, the value after = or as the next word, and a flag without a value. If
        // "x" or ":1" were not taken as values, they would be reported as unexpected arguments.
        QTest::newRow("Qt's options in every form")
            << QStringList{"--platform", "offscreen", "-style=fusion", "-reverse", "-qwindowtitle", "x",
                           "-display",   ":1",        "--scale",       "1"}
            << false << 1.0 << QString();
        const QString unknown = QStringLiteral("kaartenklim: unknown option '%1' (see kaartenklim --help)");
        QTest::newRow("unknown option") << QStringList{"--foo"} << false << 0.0 << unknown.arg(QStringLiteral("--foo"));
        // The 0.0 is not compared, although --scale 2 is valid: options() returns after checking
        // an expected error.
        QTest::newRow("unknown single-dash option")
            << QStringList{"--scale", "2", "-fullscreen"} << false << 0.0 << unknown.arg(QStringLiteral("-fullscreen"));
        // Qt's options pass with either number of dashes, but the program's own words need two and
        // its letter h one.
        QTest::newRow("a word of ours with one dash")
            << QStringList{"-scale", "2"} << false << 0.0 << unknown.arg(QStringLiteral("-scale"));
        QTest::newRow("a letter of ours with two dashes")
            << QStringList{"--h"} << false << 0.0 << unknown.arg(QStringLiteral("--h"));
        QTest::newRow("a flag of ours with a value")
            << QStringList{"--voorlezen=ja"} << false << 0.0 << unknown.arg(QStringLiteral("--voorlezen=ja"));
        QTest::newRow("a Qt flag with a value")
            << QStringList{"-reverse=1"} << false << 0.0 << unknown.arg(QStringLiteral("-reverse=1"));
        // A bare -- does not end the options here; it is reported like an unknown one, even with
        // an argument behind it.
        QTest::newRow("--") << QStringList{"--"} << false << 0.0 << unknown.arg(QStringLiteral("--"));
        QTest::newRow("-- before an argument")
            << QStringList{"--", "x"} << false << 0.0 << unknown.arg(QStringLiteral("--"));
        // The missing value is no error for this parser, and the scale read before it still
        // counts.
        QTest::newRow("a Qt option at the end without its value")
            << QStringList{"--scale", "2", "-platform"} << false << 2.0 << QString();
        QTest::newRow("an argument") << QStringList{"x"} << false << 0.0
                                     << QStringLiteral("kaartenklim: unexpected argument 'x' (see kaartenklim --help)");
        QTest::newRow("a Qt option's value is not an argument")
            << QStringList{"-style", "fusion"} << false << 0.0 << QString();
        QTest::newRow("--help") << QStringList{"--help"} << true << 0.0 << QString();
        // Asking for help does not stop the parsing: the scale after it is still read.
        QTest::newRow("-h") << QStringList{"-h", "--scale", "3"} << true << 3.0 << QString();
        QTest::newRow("no value") << QStringList{"--scale"} << false << 0.0
                                  << QStringLiteral("kaartenklim: --scale needs a value: fit or a factor such as 1.5");
        // The word after --scale is taken as its value even when it looks like an option, so the
        // message names a bad value and not a missing one.
        QTest::newRow("an option as the value")
            << QStringList{"--scale", "--voorlezen"} << false << 0.0 << bad.arg(QStringLiteral("--voorlezen"));
        QTest::newRow("-- as the value") << QStringList{"--scale", "--"} << false << 0.0
                                         << bad.arg(QStringLiteral("--"));
        QTest::newRow("word") << QStringList{"--scale", "big"} << false << 0.0 << bad.arg(QStringLiteral("big"));
        QTest::newRow("comma") << QStringList{"--scale", "1,5"} << false << 0.0 << bad.arg(QStringLiteral("1,5"));
        QTest::newRow("zero") << QStringList{"--scale", "0"} << false << 0.0 << bad.arg(QStringLiteral("0"));
        QTest::newRow("negative") << QStringList{"--scale=-2"} << false << 0.0 << bad.arg(QStringLiteral("-2"));
        QTest::newRow("too large") << QStringList{"--scale", "9"} << false << 0.0 << bad.arg(QStringLiteral("9"));
        // NaN compares false with both bounds, so a test for below 0.25 or above 8 alone would let
        // it through.
        QTest::newRow("nan") << QStringList{"--scale", "nan"} << false << 0.0 << bad.arg(QStringLiteral("nan"));
        QTest::newRow("inf") << QStringList{"--scale", "inf"} << false << 0.0 << bad.arg(QStringLiteral("inf"));
        // The = makes the value present but empty, so this is a bad value, unlike --scale as the
        // last word.
        QTest::newRow("empty") << QStringList{"--scale="} << false << 0.0 << bad.arg(QString());
    }
    void options()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, help);
        QFETCH(double, scale);
        QFETCH(QString, error);
        // The rows leave out the program's name, which comes first in a real argument list;
        // without it the first option would stand in its place.
        arguments.prepend(QStringLiteral("kaartenklim"));
        const tk::StartOptions o = tk::parseStartOptions(arguments);
        // The error is compared first and for every row, so a valid command line must also leave
        // it empty.
        QCOMPARE(o.error, error);
        if (!error.isEmpty())
            return;
        QCOMPARE(o.help, help);
        // Fit is reported as no scale at all, which value_or turns into the column's 0. That
        // cannot be confused with a given factor, since 0 itself is rejected.
        QCOMPARE(o.scale.value_or(0.0), scale);
    }

    // What --help prints names both forms of the option.
    void usageNamesTheOptions()
    {
        const QString text = tk::usageText();
        QVERIFY(text.contains(QStringLiteral("--scale fit")));
        QVERIFY(text.contains(QStringLiteral("--scale FACTOR")));
        // Qt reads this environment variable for its own scaling, so the help text has to mention
        // it as well.
        QVERIFY(text.contains(QStringLiteral("QT_SCALE_FACTOR")));
    }
};

// The sizes, strings and lists used here belong to Qt Core, so the tests run without a display.
QTEST_GUILESS_MAIN(TstScale)
#include "tst_scale.moc"

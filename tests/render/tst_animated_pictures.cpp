// The animated picture writers: APNG read back by an independent chunk walker
// and Qt's PNG decoder, animated WebP decoded by libwebp's WebPAnimDecoder,
// frame sequences by their names; each frame equal to the renderer's own
// picture of that turn, and nothing left at the target when a write stops.

#include "render/RasterCanvas.h"
#include "tests/support/PanelView.h"
#include "render/Renderer.h"
#include "core/SceneMotion.h"
#include "render/pictures/Animation.h"
#include "render/pictures/AnimationWriter.h"
#include "render/pictures/ApngWriter.h"
#include "render/pictures/FrameSequenceWriter.h"
#include "render/pictures/PngChunks.h"
#include "render/pictures/WebpAnimWriter.h"
#include "tests/render/SceneBuilder.h"
#include "tests/support/ApngReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <webp/demux.h>

#include <random>

using namespace quadralis;

namespace {

// The size used both by settingsFor and by default in referenceFrame. The two must agree, or no
// decoded frame can equal its reference.
constexpr int kWidth = 160;
constexpr int kHeight = 120;

// A square in XY with one corner off in W, so that it changes as it turns.
AnimationJob squareJob(int frames, std::vector<Spin> spins)
{
    AnimationJob job;
    job.scene = MakeScene({{1, 1, 0, 0}, {-1, 1, 0, 0}, {-1, -1, 0, 1}, {1, -1, 0, 0}},
                          {{1, 2}, {2, 3}, {3, 4}, {4, 1}});
    // The view is derived from the finished scene, so the scene has to be set first.
    job.view = PanelView(job.scene, {false, true, false});
    job.frameCount = frames;
    job.spins = std::move(spins);
    return job;
}

// What the renderer draws for frame k, turned here plane by plane.
QImage referenceFrame(const AnimationJob &job, int k, int width = kWidth, int height = kHeight)
{
    // A copy, so that job.scene keeps its start position and frame k is turned from there in one
    // step, not from frame k - 1.
    GlobalVariables gv = job.scene;
    // The spins are applied in the order of the list, which matters because turns in different
    // planes need not commute. With 360 degrees over 4 frames, frame 1 is turned by 90; k may
    // equal frameCount, which gives the full angle.
    for (const Spin &spin : job.spins)
        RotateAll(gv, spin.plane.first, spin.plane.second, k * spin.degrees / job.frameCount);
    RasterCanvas s0(width, height), s1(width, height);
    s0.SetPenWidth(job.view.PenWidth);
    s1.SetPenWidth(job.view.PenWidth);
    FrameRenderer(s0, s1).RenderScene(gv, job.view);
    // RenderScene leaves in DrawBuffer the number of the surface that holds the picture. The copy
    // owns its pixels, since both canvases are destroyed on return.
    return (gv.DrawBuffer == 0 ? s0 : s1).image().copy();
}

PictureSettings settingsFor(const AnimationJob &job, double fps = 30, int quality = -1)
{
    // The frame count comes from the job, so that the writer expects as many frames as
    // WriteAnimation delivers. Quality -1 is the setting the WebP tests expect to be lossless.
    return PictureSettings{kWidth, kHeight, job.frameCount, fps, quality};
}

// Returns false for a null writer, leaving the opener's message in error. Callers pass get() of a
// temporary unique_ptr, which lives to the end of the full expression; the writer is thus
// destroyed before the test reads the file back.
bool writeAll(const AnimationJob &job, PictureWriter *writer, std::string &error)
{
    std::atomic<bool> cancel{false};
    return writer && WriteAnimation(job, static_cast<AnimationWriter &>(*writer), cancel, [](int) {}, error);
}

// A file that can't be opened gives an empty array, which the tests then see as a picture that
// fails to decode.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The defaults describe a file that could not be decoded. A loopCount of -1 stays apart from 0,
// which in WebP means repeat for ever.
struct WebpFrames {
    bool animated = false;  // the file holds an animation, not a still picture
    int framesInFile = 0;
    int loopCount = -1;
    QList<QImage> images;
    QList<int> timestamps;  // when each frame ends, in ms
};

WebpFrames decodeWebp(const QByteArray &bytes)
{
    WebpFrames out;
    // WebPData only points into bytes and copies nothing, so bytes must outlive both the demuxer
    // and the decoder.
    WebPData data{reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())};
    if (WebPDemuxer *demux = WebPDemux(&data)) {
        // The flag and the frame count are read from the container itself, because the decoder
        // alone would not tell a still picture from an animation of one frame.
        out.animated = WebPDemuxGetI(demux, WEBP_FF_FORMAT_FLAGS) & ANIMATION_FLAG;
        out.framesInFile = int(WebPDemuxGetI(demux, WEBP_FF_FRAME_COUNT));
        WebPDemuxDelete(demux);
    }
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    // BGRA byte order is how Format_ARGB32 lies in memory on a little-endian machine, so the
    // pixels can be wrapped below without swapping channels.
    options.color_mode = MODE_BGRA;
    WebPAnimDecoder *decoder = WebPAnimDecoderNew(&data, &options);
    if (!decoder)
        return out;
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    out.loopCount = int(info.loop_count);
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        uint8_t *pixels = nullptr;
        int timestamp = 0;
        // A frame that fails to decode ends the loop with fewer images, which the callers notice
        // when they check the number of images.
        if (!WebPAnimDecoderGetNext(decoder, &pixels, &timestamp))
            break;
        // This image only wraps the decoder's own buffer, which the next call to
        // WebPAnimDecoderGetNext overwrites. The conversion in the next line makes the copy that
        // is kept, and drops alpha so that it compares with the renderer's pictures.
        const QImage frame(pixels, int(info.canvas_width), int(info.canvas_height), QImage::Format_ARGB32);
        out.images.append(frame.convertToFormat(QImage::Format_RGB32));
        out.timestamps.append(timestamp);
    }
    WebPAnimDecoderDelete(decoder);
    return out;
}

QStringList entriesOf(const QString &folder)
{
    // Hidden entries are listed too, so a leftover temporary file with a leading dot would show
    // up. Sorting by name lets the tests compare with a fixed list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

class tst_AnimatedPictures : public QObject {
    Q_OBJECT
private slots:
    void apngFramesDecode_data();
    void apngFramesDecode();
    void apngFrameDelay_data();
    void apngFrameDelay();
    void webpLosslessFramesDecode();
    void webpLossyHoldsEveryFrame();
    void webpIsAnAnimationWhateverItsFrames_data();
    void webpIsAnAnimationWhateverItsFrames();
    void frameSequenceFiles();
    void pngOfAnyPicture_data();
    void pngOfAnyPicture();
    void framesDrawnAtOnce_data();
    void framesDrawnAtOnce();
    void frameNames_data();
    void frameNames();
    void parallelFramesGiveTheSameFile_data();
    void parallelFramesGiveTheSameFile();
    void abandonedWriteLeavesNothing_data();
    void abandonedWriteLeavesNothing();
    void cancelStopsBetweenFrames();
    void fullTurnEndsWhereItStarts();
};

void tst_AnimatedPictures::apngFramesDecode_data()
{
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("threads");
    QTest::newRow("one frame") << 1 << 1;
    QTest::newRow("five frames") << 5 << 1;
    QTest::newRow("five frames, three threads") << 5 << 3;
}

void tst_AnimatedPictures::apngFramesDecode()
{
    QFETCH(int, frames);
    QFETCH(int, threads);
    // Two planes turn at once by different angles, so a writer that applied just one spin, or gave
    // both the same angle, would not match the reference.
    AnimationJob job = squareJob(frames, {{kRotationPlanes[0], 360}, {kRotationPlanes[3], 180}});
    job.threads = threads;
    QTemporaryDir dir;
    const QString path = dir.filePath("turn.png");
    std::string error;
    QVERIFY2(writeAll(job, OpenApngWriter(path.toStdString(), settingsFor(job), error).get(), error), error.c_str());

    const QByteArray bytes = readAll(path);
    const ApngFile apng = ReadApng(bytes);
    // The walker's verdict comes first: the fields compared below mean something only if the
    // chunks could be read.
    QVERIFY2(apng.problem.isEmpty(), qPrintable(apng.problem));
    QCOMPARE(apng.width, kWidth);
    QCOMPARE(apng.height, kHeight);
    QCOMPARE(apng.frameCount, frames);
    // In APNG a play count of 0 means repeat without end.
    QCOMPARE(apng.plays, 0);
    QVERIFY(apng.frame0IsDefault);
    QCOMPARE(apng.frames.size(), frames);
    for (int k = 0; k < frames; ++k) {
        QCOMPARE(apng.frames[k].delayNumerator, 1);
        QCOMPARE(apng.frames[k].delayDenominator, 30);
        QVERIFY2(apng.frames[k].image == referenceFrame(job, k), qPrintable(QString("frame %1").arg(k)));
    }
    // A reader without APNG support shows frame 0.
    QCOMPARE(QImage(path).convertToFormat(QImage::Format_RGB32), referenceFrame(job, 0));
    // Guards the comparison above: if the turn did not change the picture, a writer that repeated
    // frame 0 would pass as well.
    if (frames > 1)
        QVERIFY(referenceFrame(job, 1) != referenceFrame(job, 0));
}

void tst_AnimatedPictures::apngFrameDelay_data()
{
    QTest::addColumn<double>("fps");
    QTest::addColumn<int>("numerator");
    QTest::addColumn<int>("denominator");
    QTest::newRow("30") << 30.0 << 1 << 30;
    QTest::newRow("24") << 24.0 << 1 << 24;
    // The delay is 1 / fps as a reduced fraction: 29.97 is 2997/100, so a frame lasts 100/2997 of
    // a second. In the same way 12.5 is 25/2 and gives 2/25.
    QTest::newRow("29.97") << 29.97 << 100 << 2997;
    QTest::newRow("12.5") << 12.5 << 2 << 25;
    QTest::newRow("0.1: ten seconds") << 0.1 << 10 << 1;
    QTest::newRow("1000") << 1000.0 << 1 << 1000;
    QTest::newRow("7") << 7.0 << 1 << 7;
    // No exact fraction in 16 bits: the nearest one.
    QTest::newRow("pi") << 3.14159265358979 << 20785 << 65298;
}

void tst_AnimatedPictures::apngFrameDelay()
{
    QFETCH(double, fps);
    QFETCH(int, numerator);
    QFETCH(int, denominator);
    const auto [num, den] = ApngFrameDelay(fps);
    QCOMPARE(int(num), numerator);
    QCOMPARE(int(den), denominator);
    // Checks the fraction against the frame rate itself, so a wrong pair in the table can't
    // confirm an equally wrong result.
    QVERIFY(std::fabs(double(num) / den - 1 / fps) < 1e-7);
}

void tst_AnimatedPictures::webpLosslessFramesDecode()
{
    const AnimationJob job = squareJob(4, {{kRotationPlanes[2], 360}});
    QTemporaryDir dir;
    const QString path = dir.filePath("turn.webp");
    std::string error;
    QVERIFY2(writeAll(job, OpenWebpAnimWriter(path.toStdString(), settingsFor(job, 24), error).get(), error),
             error.c_str());
    const WebpFrames webp = decodeWebp(readAll(path));
    QCOMPARE(webp.loopCount, 0);
    QCOMPARE(webp.images.size(), 4);
    for (int k = 0; k < 4; ++k) {
        QVERIFY2(webp.images[k] == referenceFrame(job, k), qPrintable(QString("frame %1").arg(k)));
        // A timestamp marks the end of its frame, so frame k ends where frame k + 1 would start.
        QCOMPARE(webp.timestamps[k], WebpFrameTimestamp(k + 1, 24));
    }
    // Times have to be rounded from the start of the animation, not frame by frame: four durations
    // of 41.67 ms, each rounded to 42, would add up to 168.
    QCOMPARE(webp.timestamps.last(), 167);  // 4 frames at 24 per second: 166.7 ms
}

void tst_AnimatedPictures::webpLossyHoldsEveryFrame()
{
    const AnimationJob job = squareJob(3, {{kRotationPlanes[0], 90}});
    QTemporaryDir dir;
    const QString lossless = dir.filePath("lossless.webp");
    const QString lossy = dir.filePath("lossy.webp");
    std::string error;
    QVERIFY2(writeAll(job, OpenWebpAnimWriter(lossless.toStdString(), settingsFor(job), error).get(), error),
             error.c_str());
    // The same job again at quality 40, so that the two files differ in nothing but the quality
    // asked for.
    QVERIFY2(writeAll(job, OpenWebpAnimWriter(lossy.toStdString(), settingsFor(job, 30, 40), error).get(), error),
             error.c_str());
    const WebpFrames frames = decodeWebp(readAll(lossy));
    QCOMPARE(frames.images.size(), 3);
    QVERIFY(frames.images[0] != referenceFrame(job, 0));  // lossy: not pixel for pixel
    // Shows that the quality reached the encoder: had it been ignored, both files would come from
    // the same input and settings.
    QVERIFY(readAll(lossy) != readAll(lossless));
}

void tst_AnimatedPictures::webpIsAnAnimationWhateverItsFrames_data()
{
    // The encoder merges frames that repeat the one before, and the container
    // turns an animation of one whole frame into a still picture.
    QTest::addColumn<int>("frames");
    QTest::addColumn<double>("degrees");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("framesInFile");
    // At 0 degrees all frames are identical, yet the file must hold 30 of them and not one long
    // frame.
    QTest::newRow("30 frames the same") << 30 << 0.0 << QSize(kWidth, kHeight) << 30;
    // A job of one frame is expected as two frames in the file, which keeps it an animation.
    QTest::newRow("one frame") << 1 << 360.0 << QSize(kWidth, kHeight) << 2;
    QTest::newRow("1x1, three frames") << 3 << 360.0 << QSize(1, 1) << 3;
    QTest::newRow("1x1, one frame") << 1 << 90.0 << QSize(1, 1) << 2;
    QTest::newRow("frames that change") << 4 << 360.0 << QSize(kWidth, kHeight) << 4;
}

void tst_AnimatedPictures::webpIsAnAnimationWhateverItsFrames()
{
    QFETCH(int, frames);
    QFETCH(double, degrees);
    QFETCH(QSize, size);
    QFETCH(int, framesInFile);
    const AnimationJob job = squareJob(frames, {{kRotationPlanes[3], degrees}});
    QTemporaryDir dir;
    const QString path = dir.filePath("turn.webp");
    std::string error;
    // Built by hand because the size comes from the row. At 25 frames per second a frame lasts
    // exactly 40 ms, so no rounding enters the times.
    const PictureSettings settings{size.width(), size.height(), frames, 25, -1};
    QVERIFY2(writeAll(job, OpenWebpAnimWriter(path.toStdString(), settings, error).get(), error), error.c_str());
    const WebpFrames webp = decodeWebp(readAll(path));
    QVERIFY(webp.animated);
    QCOMPARE(webp.framesInFile, framesInFile);
    QCOMPARE(webp.loopCount, 0);
    QCOMPARE(webp.images.size(), framesInFile);
    // Every frame of the file shows the picture of its time, and the last ends
    // when the animation does.
    for (int i = 0; i < webp.images.size(); ++i) {
        // A one-frame job is stored twice, and both copies show frame 0. Otherwise the index in
        // the file is the index in the job.
        const int k = frames == 1 ? 0 : i;
        QVERIFY2(webp.images[i] == referenceFrame(job, k, size.width(), size.height()),
                 qPrintable(QString("frame %1").arg(i)));
    }
    // The extra frame of a one-frame job must not lengthen it: its two stored frames together end
    // at 40 ms.
    QCOMPARE(webp.timestamps.last(), WebpFrameTimestamp(frames, 25));
    // How a one-frame job divides its 40 ms between the two stored frames is left open, so the
    // single times are checked from two frames up.
    if (frames > 1)
        for (int k = 0; k < frames; ++k)
            QCOMPARE(webp.timestamps[k], WebpFrameTimestamp(k + 1, 25));
}

void tst_AnimatedPictures::frameSequenceFiles()
{
    const AnimationJob job = squareJob(3, {{kRotationPlanes[4], 360}});
    QTemporaryDir dir;
    std::string error;
    const std::string pattern = dir.filePath("turn-%d.png").toStdString();
    QVERIFY2(writeAll(job, OpenFrameSequenceWriter(pattern, settingsFor(job), error).get(), error), error.c_str());
    // Compares the whole folder, so a temporary file left beside the frames fails the test too. A
    // plain %d is padded to four digits.
    QCOMPARE(entriesOf(dir.path()), (QStringList{"turn-0000.png", "turn-0001.png", "turn-0002.png"}));
    for (int k = 0; k < 3; ++k) {
        const QString file = dir.filePath(QString("turn-%1.png").arg(k, 4, 10, QChar('0')));
        const ApngFile walk = ReadApng(readAll(file));  // a plain PNG: chunks, CRCs, IEND, no frames of its own
        QVERIFY2(walk.problem.isEmpty(), qPrintable(walk.problem));
        QVERIFY(walk.frames.isEmpty());
        QCOMPARE(QImage(file).convertToFormat(QImage::Format_RGB32), referenceFrame(job, k));
    }

    // A folder of its own, made for the frames.
    const std::string folder = dir.filePath("frames/").toStdString();
    QVERIFY2(writeAll(job, OpenFrameSequenceWriter(folder, settingsFor(job), error).get(), error), error.c_str());
    QCOMPARE(entriesOf(dir.filePath("frames")), (QStringList{"frame0000.png", "frame0001.png", "frame0002.png"}));
}

// EncodePng of pictures the line drawings never are: noise, which does not
// shrink (the compressed stream needs more room than at first, and spans
// several IDAT chunks), and a single pixel.
void tst_AnimatedPictures::pngOfAnyPicture_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("noise");
    QTest::newRow("noise 640x480") << QSize(640, 480) << true;
    QTest::newRow("noise 7x3") << QSize(7, 3) << true;
    QTest::newRow("one black pixel") << QSize(1, 1) << false;
}

void tst_AnimatedPictures::pngOfAnyPicture()
{
    QFETCH(QSize, size);
    QFETCH(bool, noise);
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::black);
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(11);
    // The noise flag sits in the loop condition: without it the loop never starts and the picture
    // stays black.
    for (int y = 0; noise && y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, 0xFF000000u | (random() & 0xFFFFFFu));
    const std::string png = EncodePng(picture);
    const QByteArray bytes(png.data(), qsizetype(png.size()));
    const ApngFile walk = ReadApng(bytes);
    QVERIFY2(walk.problem.isEmpty(), qPrintable(walk.problem));
    QCOMPARE(QSize(walk.width, walk.height), size);
    // Three bytes per pixel: 640 x 480 gives 921600 bytes of raw data. The test relies on noise
    // not shrinking, so a large plain picture added to the table could fail here although it is
    // encoded correctly.
    if (size.width() * size.height() * 3 > int(kPngChunkBytes))
        QVERIFY(bytes.count("IDAT") > 1);
    QImage decoded;
    QVERIFY(decoded.loadFromData(bytes, "PNG"));
    // A second decoder checks the pixels, after the walker has checked the structure.
    QCOMPARE(decoded.convertToFormat(QImage::Format_RGB32), picture);
}

// Frames at once: as many as asked for, but no more than there are frames,
// than the WebP encoder has use for (it takes them one after the other), or
// than the memory budget allows.
void tst_AnimatedPictures::framesDrawnAtOnce_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("side");  // 0: the small surface
    QTest::addColumn<int>("atOnce");
    QTest::newRow("APNG: the threads asked for") << "turn.png" << 3 << 12 << 0 << 3;
    QTest::newRow("APNG: no more than the frames") << "turn.png" << 8 << 5 << 0 << 5;
    QTest::newRow("WebP: two keep the encoder busy") << "turn.webp" << 8 << 12 << 0 << 2;
    QTest::newRow("WebP: one asked for") << "turn.webp" << 1 << 12 << 0 << 1;
    // 16 pictures of 4096 x 4096 in 1 GiB: (16 - 0.75) / (1 + 2.25 + 0.75) threads.
    QTest::newRow("PNG frames: the budget at 4096 x 4096") << "frames/" << 14 << 20 << 4096 << 3;
}

void tst_AnimatedPictures::framesDrawnAtOnce()
{
    QFETCH(QString, file);
    QFETCH(int, threads);
    QFETCH(int, frames);
    QFETCH(int, side);
    QFETCH(int, atOnce);
    AnimationJob job = squareJob(frames, {{kRotationPlanes[0], 360}});
    job.threads = threads;
    PictureSettings settings = settingsFor(job);
    // Must happen before the writer is opened, because the writer is given its surface size
    // through these settings.
    if (side > 0)
        settings.width = settings.height = side;
    QTemporaryDir dir;
    const std::string path = dir.filePath(file).toStdString();
    std::string error;
    const std::unique_ptr<PictureWriter> writer = file.endsWith(".webp") ? OpenWebpAnimWriter(path, settings, error)
                                                  : file.endsWith("/")   ? OpenFrameSequenceWriter(path, settings, error)
                                                                         : OpenApngWriter(path, settings, error);
    QVERIFY2(writer, error.c_str());
    // No frame is drawn or written; the test only asks how many threads would be used for this job
    // and this writer.
    QCOMPARE(AnimationThreads(job, static_cast<AnimationWriter &>(*writer)), atOnce);
}

void tst_AnimatedPictures::frameNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QString>("first");  // empty: refused
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("problem");
    QTest::newRow("%d: four digits") << "f%d.png" << 120 << "f0000.png" << "f0119.png" << "";
    QTest::newRow("%d at 10000 frames") << "f%d.png" << 10000 << "f0000.png" << "f9999.png" << "";
    // Numbers start at 0, so the last of 10001 frames is 10000 and needs five digits. The first
    // name is widened as well, which keeps the names in order when sorted as text.
    QTest::newRow("%d beyond: more digits") << "f%d.png" << 10001 << "f00000.png" << "f10000.png" << "";
    QTest::newRow("%06d") << "a%06d.b" << 3 << "a000000.b" << "a000002.b" << "";
    QTest::newRow("%02d fits 100") << "%02d" << 100 << "00" << "99" << "";
    // Frame 100 would need a third digit. With 100 frames the last number is 99, which still fits
    // the row above.
    QTest::newRow("%02d too narrow") << "%02d.png" << 101 << "" << "" << "101 frames need 3 digits";
    QTest::newRow("two %d") << "%d-%d.png" << 3 << "" << "" << "expected one %d";
    QTest::newRow("%s") << "f%s.png" << 3 << "" << "" << "expected one %d";
    QTest::newRow("lone %") << "f%" << 3 << "" << "" << "expected one %d";
    QTest::newRow("%0d") << "f%0d" << 3 << "" << "" << "%0Nd with N 1..9";
    QTest::newRow("%d in the folder") << "x%d/f.png" << 3 << "" << "" << "belongs in the file name";
    QTest::newRow("missing folder") << "no-such-folder/f%d.png" << 3 << "" << "" << "no folder 'no-such-folder'";
}

void tst_AnimatedPictures::frameNames()
{
    QFETCH(QString, path);
    QFETCH(int, frames);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, problem);
    // Holds for the refused patterns too: a path such as "f%s.png" counts as a frame sequence, so
    // its mistake is reported by ParseFrameNames.
    QVERIFY(IsFrameSequenceTarget(path.toStdString()));
    std::string error;
    const std::optional<FrameNames> names = ParseFrameNames(path.toStdString(), frames, error);
    if (first.isEmpty()) {
        QVERIFY(!names);
        QVERIFY2(QString::fromStdString(error).contains(problem), error.c_str());
        // The row ends here because names is empty and must not be dereferenced below.
        return;
    }
    QVERIFY2(names, error.c_str());
    QCOMPARE(QString::fromStdString(names->name(0)), first);
    QCOMPARE(QString::fromStdString(names->name(frames - 1)), last);
}

void tst_AnimatedPictures::parallelFramesGiveTheSameFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("apng") << "turn.png";
    QTest::newRow("webp") << "turn.webp";
}

void tst_AnimatedPictures::parallelFramesGiveTheSameFile()
{
    QFETCH(QString, name);
    AnimationJob job = squareJob(12, {{kRotationPlanes[3], 360}, {kRotationPlanes[1], 90}});
    QTemporaryDir one, many;
    // Takes the settings from job when called. The thread count is not among them, so both writers
    // are opened alike.
    auto open = [&](const QString &path, std::string &error) {
        return name.endsWith(".webp") ? OpenWebpAnimWriter(path.toStdString(), settingsFor(job), error)
                                      : OpenApngWriter(path.toStdString(), settingsFor(job), error);
    };
    std::string error;
    QVERIFY2(writeAll(job, open(one.filePath(name), error).get(), error), error.c_str());
    // Only the thread count changes between the two writes; the first one keeps the job's default.
    job.threads = 4;
    QVERIFY2(writeAll(job, open(many.filePath(name), error).get(), error), error.c_str());
    // Compared byte for byte, not picture by picture: the order in which threads finish must leave
    // no trace in the file.
    QCOMPARE(readAll(many.filePath(name)), readAll(one.filePath(name)));
}

void tst_AnimatedPictures::abandonedWriteLeavesNothing_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("apng") << "turn.png";
    QTest::newRow("webp") << "turn.webp";
    QTest::newRow("pattern") << "turn-%d.png";
    QTest::newRow("folder made here") << "frames/";
}

void tst_AnimatedPictures::abandonedWriteLeavesNothing()
{
    QFETCH(QString, target);
    const AnimationJob job = squareJob(3, {{kRotationPlanes[0], 360}});
    QTemporaryDir dir;
    const std::string path = dir.filePath(target).toStdString();
    std::string error;
    {
        // The writer lives in this inner block so that it is destroyed before the folder is listed
        // below; removing what was begun is left to its destructor.
        std::unique_ptr<PictureWriter> writer = target.endsWith(".webp") ? OpenWebpAnimWriter(path, settingsFor(job), error)
                                                : IsFrameSequenceTarget(path) ? OpenFrameSequenceWriter(path, settingsFor(job), error)
                                                                              : OpenApngWriter(path, settingsFor(job), error);
        QVERIFY2(writer, error.c_str());
        FrameRenderer renderer(writer->surface(0), writer->surface(1));
        // RenderScene changes the state it draws, DrawBuffer among it, so it gets a copy of the
        // job's scene.
        GlobalVariables gv = job.scene;
        renderer.RenderScene(gv, job.view);
        // DrawBuffer is read after drawing, so the writer takes the surface that was just filled.
        // The frame is fed by hand because WriteAnimation would go on to all three.
        QVERIFY2(writer->writeFrame(gv.DrawBuffer, error), error.c_str());
        // finish() refuses a short animation, and the writer goes without it.
        QVERIFY(!writer->finish(error));
        QVERIFY2(QString::fromStdString(error).contains("only 1 of 3 frames"), error.c_str());
    }
    // For the "frames/" row the folder itself must be gone as well, not just the files in it.
    QCOMPARE(entriesOf(dir.path()), QStringList());
}

void tst_AnimatedPictures::cancelStopsBetweenFrames()
{
    // 50 frames leave plenty to do when the cancel comes after the second.
    AnimationJob job = squareJob(50, {{kRotationPlanes[0], 360}});
    for (int threads : {1, 3}) {
        job.threads = threads;
        QTemporaryDir dir;
        std::string error;
        auto writer = OpenApngWriter(dir.filePath("turn.png").toStdString(), settingsFor(job), error);
        std::atomic<bool> cancel{false};
        int written = 0;
        const bool ok = WriteAnimation(job, static_cast<AnimationWriter &>(*writer), cancel,
                                       [&](int n) {
                                           written = n;
                                           // The cancel is set from inside the progress callback,
                                           // at a known point, so the test does not depend on
                                           // timing.
                                           if (n == 2)
                                               cancel = true;
                                       },
                                       error);
        QVERIFY(!ok);
        QCOMPARE(QString::fromStdString(error), QString("interrupted"));
        // The callback must not be called again after the cancel, even with three threads, when
        // later frames may already be drawn.
        QCOMPARE(written, 2);
        // Destroys the writer first, since its unfinished output is only sure to be gone after
        // that.
        writer.reset();
        QCOMPARE(entriesOf(dir.path()), QStringList());
    }
}

void tst_AnimatedPictures::fullTurnEndsWhereItStarts()
{
    // Frame N of a 360-degree spin, one past the last, is frame 0 again.
    const AnimationJob job = squareJob(7, {{kRotationPlanes[5], 360}, {kRotationPlanes[2], -360}});
    // Frame 7 of 7 is turned by 7 * 360 / 7 = 360 degrees in one plane and by -360 in the other,
    // so both pictures must be equal pixel for pixel.
    QCOMPARE(referenceFrame(job, 7), referenceFrame(job, 0));
    GlobalVariables turned = job.scene;
    // The same check on the code that turns the scene for a frame, and on the points themselves,
    // where a drift too small to move a pixel could still show.
    TurnForFrame(turned, job.spins, 7, 7);
    QCOMPARE(turned.RotatedPoints, job.scene.RotatedPoints);
}

// QImage and the raster drawing need no window system, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_AnimatedPictures)
#include "tst_animated_pictures.moc"

// Reading and writing RTF letters of 10 and 20 MB: many short runs of
// changing formats, numbered and bulleted paragraphs and a few pictures.
// Prints the time and peak memory of each, and how much longer 20 MB takes
// than 10 MB (it should stay near twice: bound, at most 2.5).
#include "platform/rtfreader.h"
#include "platform/rtfwriter.h"
#include "measure.h"

#include <benchmark/benchmark.h>

#include "support/bounds.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

using namespace lodrix;
using lodrix::bench::Measure;
using lodrix::bench::measureRuns;

namespace {

// Keyed as "read 10 MB", "write 20 MB" and so on; main's ratio lookups rebuild these exact names.
std::map<std::string, Measure> measures;

// A 320 by 240 PNG whose hue depends on seed (seed 11 gives 11 × 37 % 360 = 47). It is returned as
// hex, twice its byte size, since that is the form written into \pict.
QByteArray pictureHex(int seed)
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(seed * 37 % 360, 120, 230));
    QPainter p(&image);
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Imagen %1").arg(seed));
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return png.toHex();
}

// A letter of about the given size, the same text for the same size.
QByteArray letter(qsizetype bytes)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
                     "{\\f1\\fnil\\fcharset0 Times New Roman;}{\\f2\\fnil\\fcharset2 Symbol;}}"
                     "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}\\uc1\r\n";
    // The extra 4096 bytes leave room for the last paragraph, which can carry the letter past the
    // target before the loop checks the size again.
    rtf.reserve(bytes + 4096);
    // Each switch turns off the previous one's format before setting its own. Indexing by
    // (paragraph + run) % 7 starts each paragraph at a different switch.
    static const char* const kRuns[] = {"\\b ", "\\b0\\i ", "\\i0\\ul ", "\\ulnone\\cf1 ", "\\cf0\\f1\\fs28 ",
                                        "\\f0\\fs24\\super ", "\\nosupersub "};
    // A picture is added each time the letter grows past another quarter of the target: for 10 MB,
    // past 2,621,440 bytes, then 5,242,880, and so on.
    const qsizetype pictureEvery = bytes / 4;
    qsizetype nextPicture = pictureEvery;
    int paragraph = 0;
    while (rtf.size() < bytes) {
        ++paragraph;
        // Multiples of 7 are bulleted and other multiples of 5 numbered: paragraph 35 is bulleted,
        // 15 numbered. Multiples of 3 among the rest are centred and the remainder justified.
        if (paragraph % 7 == 0)
            rtf += "\\pard{\\pntext\\f2\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'b7}}\\fi-360\\li600 ";
        else if (paragraph % 5 == 0)
            rtf += "\\pard{\\pntext 1)\\tab}{\\*\\pn\\pnlvlbody\\pnindent0\\pnstart1\\pndec{\\pntxta )}}\\fi-360\\li600 ";
        else
            rtf += paragraph % 3 ? "\\pard\\qj\\sl360\\slmult1 " : "\\pard\\qc ";
        for (int run = 0; run < 12; ++run)
            rtf += QByteArray(kRuns[(paragraph + run) % 7]) + "Importe de la factura n\\'ba " + QByteArray::number(run)
                   + " pagado en \\'80 por la compa\\'f1\\'eda ";
        if (rtf.size() > nextPicture) {
            rtf += "{\\pict\\pngblip\\picwgoal4800\\pichgoal3600\r\n" + pictureHex(paragraph) + "}";
            nextPicture += pictureEvery;
        }
        rtf += "\\par\r\n";
    }
    // The closing brace ends the group opened at the start of the header.
    return rtf + "}";
}

// Each size is built once, on first use, and shared by the read and write cases. References into a
// std::map stay valid as other sizes are added.
const QByteArray& letterOf(int megabytes)
{
    static std::map<int, QByteArray> letters;
    QByteArray& rtf = letters[megabytes];
    if (rtf.isEmpty())
        rtf = letter(qsizetype(megabytes) * 1024 * 1024);
    return rtf;
}

template <typename Body>
void measure(benchmark::State& state, const std::string& name, Body body)
{
    measures[name] = measureRuns(state, body);
}

void BM_Read(benchmark::State& state)
{
    const int megabytes = int(state.range(0));
    const QByteArray& rtf = letterOf(megabytes);
    measure(state, "read " + std::to_string(megabytes) + " MB", [&] {
        QTextDocument doc;
        RtfReader::read(rtf, &doc);
        benchmark::DoNotOptimize(doc.blockCount());
    });
    // Two runs of a 10 MB letter count as about 20 MB processed.
    state.SetBytesProcessed(state.iterations() * rtf.size());
}

void BM_Write(benchmark::State& state)
{
    const int megabytes = int(state.range(0));
    QTextDocument doc;
    // The letter is read into the document outside the measured body, so only the writing is
    // timed.
    RtfReader::read(letterOf(megabytes), &doc);
    qsizetype written = 0;
    measure(state, "write " + std::to_string(megabytes) + " MB", [&] {
        const QByteArray rtf = RtfWriter::write(doc);
        written = rtf.size();
        benchmark::DoNotOptimize(rtf.data());
    });
    // written holds the size from the last run, and every run writes the same document.
    state.SetBytesProcessed(state.iterations() * written);
    state.counters["written_MB"] = double(written) / (1024 * 1024);
}

BENCHMARK(BM_Read)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Write)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    // Set before QGuiApplication is built, so the pictures can be painted with text and no
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::runBenchmarks();
    for (const auto& [name, m] : measures)
        std::printf("%-12s %8.2f s  peak %7.1f MB\n", name.c_str(), m.seconds, m.peakMB);
    for (const char* what : {"read", "write"}) {
        const Measure& ten = measures[std::string(what) + " 10 MB"];
        const Measure& twenty = measures[std::string(what) + " 20 MB"];
        // operator[] yields a zeroed entry for a size that did not run, so the ratio and its bound
        // are taken only when both sizes have times.
        if (ten.seconds > 0 && twenty.seconds > 0) {
            std::printf("%-5s 20 MB takes x%.2f the time of 10 MB\n", what, twenty.seconds / ten.seconds);
            bench::bounds().atMost(std::string(what) + " of 20 MB / of 10 MB", twenty.seconds / ten.seconds, 2.5);
        }
    }
    // The exit code comes from the bounds report, so a ratio above 2.5 can fail the run.
    return bench::bounds().report();
}

/*
 * Tests the error-report path from both ends. It covers how the multipart report is built from an
 * identity and the error log, and how the "EnviarInforme" key in the program's ini file makes the
 * error handler post, ask or stay silent. It also covers the real post over HTTPS to a local test
 * server. RecordingHttpClient registers itself as the process's HTTP client for its lifetime and
 * captures each post instead of sending it, and RecordingPrompter answers the handler's error
 * window from a queue. Dialogs that open modally are driven by onNextModalWindow callbacks, which
 * must be queued before the call that opens the dialog.
 */
#include "core/errorhandler.h"
#include "core/errorlogs.h"
#include "core/ui/errorreporter.h"
#include "platform/httpclient.h"
#include "core/ui/tmailerror.h"
#include "httpstestserver.h"
#include "modalwindow.h"
#include "platform/inifile.h"
#include "recordingprompter.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace lodrix;

namespace {

// The three strings become the "programa", "instalacion" and "version" form parts, in that order,
// as the byte-exact test shows.
const ReportIdentity kIdentity{QStringLiteral("/opt/lodrix/lodrix"),
                               QStringLiteral("6f9619ff-8b86-d011-b42d-00cf4fc964ff"),
                               QStringLiteral("Lodrix 2.00 / Debian GNU/Linux 12")};

// The explicit length keeps the bytes after the embedded NUL, which a plain C-string constructor
// would drop, so the report is checked to carry the log as raw bytes.
const QByteArray kLog("Fecha: 01/02/2024\r\nCuenta \xe9\0fin", 30);

class RecordingHttpClient : public HttpClient {
public:
    // Registering in the constructor and clearing in the destructor bounds the capture to the
    // object's lifetime; any post made meanwhile reaches this list and not the network.
    RecordingHttpClient() { setHttpClient(this); }
    ~RecordingHttpClient() override { setHttpClient(nullptr); }
    QByteArray post(const HttpPost& request) override
    {
        posts.append(request);
        // A fixed reply lets the reporter's post return normally without a server.
        return QByteArrayLiteral("recibido");
    }
    QList<HttpPost> posts;
};

// The reporter around the default handler, with the error window answered
// by the prompter and the switch as given (nil: no key).
class ReporterTest : public ::testing::Test {
protected:
    // Removing the ini file leaves no "EnviarInforme" key, which the switch table shows is the
    // asking state, so each test starts there unless it writes the key.
    void SetUp() override
    {
        QFile::remove(IniFile::programIniPath());
        // An https base is needed for anything to be posted, since an http base makes DOSENDERROR
        // refuse (see OnlyAnHttpsAddressIsPosted).
        setReportBaseAddress(QStringLiteral("https://informes.example/"));
        SETMAILERROR();
    }
    // Removing the hook keeps the reporter from acting on errors raised by later test suites.
    void TearDown() override { removeMailErrorForTesting(); }

    void setSwitch(const QString& value)
    {
        IniFile::program().writeString(QStringLiteral("ERRORES"), QStringLiteral("EnviarInforme"), value);
    }

    // Raises an error through the handler; the error window answers with the
    // button given (0 "&Salir", 1 "&Reintentar", 2 "&Ignorar").
    ErrorChoice raise(int button)
    {
        // The answer is queued first because handleError asks the prompter while it runs and takes
        // the answer from the front of this queue.
        prompter.answers.enqueue(button);
        return handleError(Error(QStringLiteral("BASE"), QStringLiteral("Argumento erróneo")));
    }

    test::RecordingPrompter prompter;
    RecordingHttpClient http;
};

}  // namespace

TEST(ErrorReport, TheLogReportIsByteExact)
{
    // The last argument becomes the boundary's suffix in lowercase hex after 30 dashes, so
    // 0xc0ffee gives "------------------------------c0ffee".
    const ErrorReport report = buildErrorReport(kIdentity, kLog, {}, 0xc0ffee);
    const QByteArray b = "------------------------------c0ffee";
    EXPECT_EQ(report.boundary, b);
    EXPECT_EQ(report.header, "Content-Type: multipart/form-data; boundary=\"" + b + "\"\r\n");
    // Each part is "--" plus the boundary, its Content-Disposition, a blank line, the value and
    // CRLF; the log part adds a filename and text/plain. The body closes with "--" plus the
    // boundary plus "--" and has no CRLF after it.
    const QByteArray expected =
        "--" + b + "\r\n" + "Content-Disposition: form-data; name=\"programa\"\r\n\r\n/opt/lodrix/lodrix\r\n"
        + "--" + b + "\r\n" + "Content-Disposition: form-data; name=\"instalacion\"\r\n\r\n"
        + "6f9619ff-8b86-d011-b42d-00cf4fc964ff\r\n"
        + "--" + b + "\r\n" + "Content-Disposition: form-data; name=\"version\"\r\n\r\n"
        + "Lodrix 2.00 / Debian GNU/Linux 12\r\n"
        + "--" + b + "\r\n" + "Content-Disposition: form-data; name=\"errorlog\"; filename=\"Error.log\"\r\n"
        + "Content-Type: text/plain\r\n\r\n" + kLog + "\r\n"
        + "--" + b + "--";
    EXPECT_EQ(report.body, expected);
}

TEST(ErrorReport, ATextReplacesTheLogAndTheBoundaryHasNoLeadingZeros)
{
    // A non-empty text replaces the log part. The suffix drops leading zeros, so 0x0000abcd gives
    // "abcd".
    const ErrorReport report = buildErrorReport(kIdentity, kLog, QStringLiteral("Sin conexión"), 0x0000abcd);
    const QByteArray b = "------------------------------abcd";
    EXPECT_EQ(report.boundary, b);
    // The text is written one byte per character, so "ó" becomes the single byte 0xf3. Its part
    // carries an extra CRLF before the closing delimiter.
    EXPECT_TRUE(report.body.endsWith("--" + b + "\r\nContent-Disposition: form-data; name=\"texto\"\r\n\r\n"
                                     + QByteArray("Sin conexi\xf3n") + "\r\n\r\n--" + b + "--"));
    EXPECT_FALSE(report.body.contains("errorlog"));
    // The largest 32-bit seed gives eight hex digits, so a boundary is at most 38 characters long.
    EXPECT_EQ(buildErrorReport(kIdentity, {}, {}, 0xffffffffu).boundary, QByteArray(30, '-') + "ffffffff");
}

// Only an uppercase "S" posts without asking, and only "N" neither posts nor asks. A missing key,
// a lowercase letter or an empty value all open the TMailError window.
TEST_F(ReporterTest, TheSwitchDecidesWhetherToSendAskOrNot)
{
    struct Case {
        const char* value;  // nullptr: no key
        int posts;
        bool asks;
    } cases[] = {{"N", 0, false}, {"S", 1, false}, {nullptr, 0, true}, {"s", 0, true}, {"", 0, true}, {"n", 0, true}};
    for (const Case& c : cases) {
        // The ini file is removed on every pass so a key written by the previous case cannot
        // decide this one.
        QFile::remove(IniFile::programIniPath());
        if (c.value)
            setSwitch(QString::fromLatin1(c.value));
        http.posts.clear();
        bool asked = false;
        // The callback is queued only when a window is expected, so in the other cases asked stays
        // false.
        if (c.asks) {
            test::onNextModalWindow([&](QWidget* window) {
                auto* dialog = qobject_cast<TMailError*>(window);
                asked = dialog != nullptr;
                // Pressing oButton2 declines, which is why the cases that ask expect no post.
                if (dialog)
                    dialog->oButton2->click();  // "No enviar"
            });
        }
        // Answering "&Salir" is what leads to a report; the next test shows that the other two
        // answers never lead to one.
        EXPECT_EQ(raise(0), ErrorChoice::Salir);
        EXPECT_EQ(http.posts.size(), c.posts) << (c.value ? c.value : "(none)");
        EXPECT_EQ(asked, c.asks) << (c.value ? c.value : "(none)");
    }
}

TEST_F(ReporterTest, RetryingOrIgnoringNeverSendsNorAsks)
{
    // The switch is set to "S" so that, if either answer reached the reporter, a post would be
    // recorded.
    setSwitch(QStringLiteral("S"));
    EXPECT_EQ(raise(1), ErrorChoice::Reintentar);
    EXPECT_EQ(raise(2), ErrorChoice::Ignorar);
    EXPECT_TRUE(http.posts.isEmpty());
}

TEST_F(ReporterTest, AlwaysSendSkipsTheErrorWindowAndPostsTheFreshLog)
{
    // Passing true makes the reporter send regardless of the switch, so the "N" written next does
    // not stop it.
    SETMAILERROR(true);
    setSwitch(QStringLiteral("N"));
    EXPECT_EQ(handleError(Error(QStringLiteral("BASE"), QStringLiteral("Variable no existe"))), ErrorChoice::Salir);
    // No question recorded means the error window was skipped altogether.
    EXPECT_TRUE(prompter.questions.isEmpty());
    ASSERT_EQ(http.posts.size(), 1);
    const HttpPost& post = http.posts[0];
    // The post URL is the base address with "senderror.php" appended.
    EXPECT_EQ(post.url, QUrl(QStringLiteral("https://informes.example/senderror.php")));
    EXPECT_TRUE(post.headers.contains(qMakePair(QByteArray("User-Agent"), QByteArray("SendError"))));
    EXPECT_TRUE(post.headers.contains(qMakePair(QByteArray("Accept"), QByteArray("text/*"))));
    EXPECT_TRUE(post.body.contains("Variable no existe"));
    // The body ends with the error log as read after handleError, so the log must already contain
    // this error. The boundary is taken from the first header's value, from just after its first
    // quote with the closing quote chopped off.
    EXPECT_TRUE(post.body.endsWith(readErrorLog(errorLogPath()) + "\r\n--"
                                   + post.headers[0].second.mid(post.headers[0].second.indexOf('"') + 1).chopped(1)
                                   + "--"));
}

TEST_F(ReporterTest, SendingInTheDialogPostsOnceAndTheLinkShowsTheLog)
{
    // The log is given known content so the text shown by the link and the posted part can be
    // compared with it.
    rewriteErrorLog(errorLogPath(), QStringLiteral("línea del error"));
    QString shownLog;
    // The outer callback handles TMailError and queues an inner callback for the log window that
    // HyperLink1Click opens. The inner callback closes the log window first and only then presses
    // Send, which ends the dialog.
    test::onNextModalWindow([&](QWidget* window) {
        auto* dialog = qobject_cast<TMailError*>(window);
        ASSERT_NE(dialog, nullptr);
        // geometry().bottom() is the label's last pixel row, so the link must start 4 pixels below
        // the label (1 + 4 rows down from that row).
        EXPECT_EQ(dialog->oHyperLink1->y(), dialog->oLabel2->geometry().bottom() + 1 + 4);
        test::onNextModalWindow([&](QWidget* logWindow) {
            EXPECT_EQ(logWindow->windowTitle(), QStringLiteral("Información del error"));
            shownLog = logWindow->findChild<QPlainTextEdit*>()->toPlainText();
            logWindow->close();
            dialog->oSend->click();
        });
        dialog->HyperLink1Click();
    });
    // The dialog is given QVSENDERROR as its send action, so pressing oSend posts the report.
    TMailError dialog([] { QVSENDERROR(); });
    // exec returns 1 after oSend is pressed.
    EXPECT_EQ(dialog.exec(), 1);
    EXPECT_EQ(shownLog, QStringLiteral("línea del error"));
    ASSERT_EQ(http.posts.size(), 1);
    // The log part carries the text one byte per character, so "í" is the single byte 0xed.
    EXPECT_TRUE(http.posts[0].body.contains("\r\nl\xednea del error\r\n--"));
}

TEST_F(ReporterTest, OnlyAnHttpsAddressIsPosted)
{
    setReportBaseAddress(QStringLiteral("http://informes.example/"));
    // With an http base, DOSENDERROR returns an empty string and never reaches the HTTP client.
    EXPECT_EQ(DOSENDERROR("Content-Type: text/plain\r\n", "x"), QString());
    EXPECT_TRUE(http.posts.isEmpty());
}

// The client raises an error from inside post. If that nested error led to another report, post
// would be called again and calls would exceed 1.
TEST_F(ReporterTest, AnErrorWhileReportingIsHandledWithoutAnotherReport)
{
    setSwitch(QStringLiteral("S"));
    class FailingClient : public HttpClient {
    public:
        QByteArray post(const HttpPost&) override
        {
            ++calls;
            handleError(Error(QStringLiteral("RED"), QStringLiteral("fallo al enviar")));
            return {};
        }
        int calls = 0;
    } failing;
    // The failing client replaces the recording one only for this test.
    setHttpClient(&failing);
    // The nested error opens its own error window, which takes this second queued answer.
    prompter.answers.enqueue(0);  // the nested error, left with "&Salir" too
    EXPECT_EQ(raise(0), ErrorChoice::Salir);
    // Restoring the fixture's client before the end of scope keeps the destroyed local client from
    // staying registered.
    setHttpClient(&http);
    EXPECT_EQ(failing.calls, 1);
}

TEST(ReporterOverHttps, TheReportReachesATrustedServer)
{
    test::HttpsTestServer server;
    ASSERT_TRUE(server.listening());
    // The server's self-signed certificate is added to the process's default CA list while this
    // object lives; without it the handshake fails, as the next test shows.
    const test::TrustedCertificate trust(server.certificate());
    setReportBaseAddress(server.baseUrl().toString());

    const ErrorReport report = buildErrorReport(kIdentity, kLog, {}, 0x1234);
    // DOSENDERROR returns the server's response body, which the test server always sets to "OK".
    EXPECT_EQ(DOSENDERROR(report.header, report.body), QStringLiteral("OK"));
    ASSERT_EQ(server.requests.size(), 1);
    const test::ReceivedRequest& received = server.requests[0];
    EXPECT_TRUE(received.head.startsWith("POST /senderror.php HTTP/1.1\r\n"));
    EXPECT_TRUE(received.head.contains(
        "\r\nContent-Type: multipart/form-data; boundary=\"------------------------------1234\""));
    EXPECT_TRUE(received.head.contains("\r\nUser-Agent: SendError"));
    // The body reaches the server byte for byte as it was built.
    EXPECT_EQ(received.body, report.body);
}

TEST(ReporterOverHttps, AnUntrustedCertificateMeansNothingIsSent)
{
    test::HttpsTestServer server;
    ASSERT_TRUE(server.listening());
    setReportBaseAddress(server.baseUrl().toString());
    const ErrorReport report = buildErrorReport(kIdentity, kLog, {}, 0x1234);
    // Without the certificate added, the handshake fails: DOSENDERROR returns an empty string and
    // the server records no request.
    EXPECT_EQ(DOSENDERROR(report.header, report.body), QString());
    EXPECT_TRUE(server.requests.isEmpty());
}

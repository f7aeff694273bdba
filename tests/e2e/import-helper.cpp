// Runs a project import and nothing else: `import-helper WORKING_FOLDER EXCHANGE_FOLDER`. The
// reliability test kills it at random moments and checks what the folder holds afterwards.
// Exit status 0 when the import was done.
#include "logsink.h"
#include "projecttransfer.h"
#include "prompter.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

class PrintingPrompter final : public lumaro::Prompter
{
public:
    Answer ask(Icon, Buttons, const QString &text) override
    {
        std::printf("%s\n", qPrintable(text));
        return Answer::Ok;
    }
};

class NoLog final : public lumaro::LogSink
{
public:
    void appendPending(const QString &) override {}
    void writePending() override {}
    QString pending() const override { return {}; }
};

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: import-helper WORKING_FOLDER EXCHANGE_FOLDER\n");
        return 2;
    }
    PrintingPrompter prompter;
    NoLog log;
    lumaro::ProjectTransfer transfer(lumaro::ProjectTransfer::Mode::Import, args[1], prompter, log);
    return transfer.run(args[2]) == lumaro::ProjectTransfer::Result::Imported ? 0 : 1;
}

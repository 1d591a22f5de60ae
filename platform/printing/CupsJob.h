#pragma once
// Sending a job to a CUPS server and telling how it ended: the job is created, its document sent
// and the server asked whether it holds it whole, each step over one connection within kCupsWait
// (CupsConnection.h).

#include "platform/printing/CupsConnection.h"

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace platform {

// A job as it is sent: a complete spool file (PDF) for a queue, with its title and options.
struct CupsJob {
    CupsServer server;
    QByteArray queue;
    QByteArray title;
    std::vector<std::pair<QByteArray, QByteArray>> options;
    QString spoolFile;
};

// Creates the job, sends its document, finishes it and checks that the server holds it whole,
// each step within kCupsWait; a job the server opened and did not take whole is cancelled.
// Fails with the server's refusal in its words, or with what became of the connection. Returns
// the job's number. Safe on any thread.
int SendCupsJob(const CupsJob& job);

// What became of a job the server did not print, and how that is told, with the words its
// device left when it gave any: "Printer selected is not valid (the CUPS server a:631 cancelled
// the job: Paper jam)".
inline const QString kJobCancelled = QStringLiteral("cancelled the job");
inline const QString kJobAborted = QStringLiteral("aborted the job");
inline const QString kJobGone = QStringLiteral("no longer has the job");
inline const QString kJobUntold = QStringLiteral("does not tell what became of the job");
QString JobNotPrintedText(const QString& server, const QString& what, const QString& cause = {});

} // namespace platform

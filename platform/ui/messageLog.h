#pragma once
// A message service for running a program without a screen: every message is appended to a
// file as the title, a tab and the text on one line, and answered with the box's first button,
// so that a test can start the program and read what it said.

#include <QString>
#include <memory>

#include "platform/ui/messageBox.h"

class TMessageLog : public TMessageService {
public:
    explicit TMessageLog(QString FileName) : FFileName(std::move(FileName)) {}

    TModalResult Show(const TMessageRecord& Message) override;

private:
    QString FFileName;
    TMessageRecorder FAnswers; // answers as the recorder does: the first button
};

// When the environment's RADIZ_MESSAGE_LOG names a file, a log for it installed as the message
// service (the caller keeps it until the service is reset); otherwise none.
std::unique_ptr<TMessageLog> InstallMessageLogFromEnvironment();

// Shared by the tests of the application, forms and controls: a loop deadline and small forms.
#pragma once

#include "forms_testing.h"
#include "vcl/forms.h"

#include <gtest/gtest.h>

namespace vcltest {

// Every test that enters a loop holds one: a hang fails the test and ends the loops instead of
// stopping the run.
class TLoopDeadline : public vcl::testing::TDeadline {
public:
    TLoopDeadline() : TDeadline(10000, [] { ADD_FAILURE() << "deadline passed: a loop did not end"; }) {}
};

// Records what reaches Application->HandleException while it lives.
class TExceptionRecorder : public vcl::TObject {
public:
    TExceptionRecorder() {
        vcl::Application->OnException = vcl::TExceptionEvent::Bind<&TExceptionRecorder::Record>(this);
    }
    ~TExceptionRecorder() override { vcl::Application->OnException.Clear(); }
    TExceptionRecorder(const TExceptionRecorder&) = delete;
    TExceptionRecorder& operator=(const TExceptionRecorder&) = delete;

    void Record(vcl::TObject* /*Sender*/, const vcl::Exception& E) {
        Messages.push_back(E.Message());
        Classes.push_back(E.ClassName());
    }
    std::vector<std::string> Messages;
    std::vector<std::string> Classes;
};

} // namespace vcltest

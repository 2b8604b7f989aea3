#pragma once
// The company of the next fiscal year for the year-end: created through the
// new-company wizard, or found through the `Siguiente` link, among the open
// companies or chosen by the user; linked both ways (`Siguiente`,
// `Anterior`) and closed when the closing ends.

#include <QString>
#include <memory>

namespace lodrix {

class TEMPRESA;

class NextFiscalYear {
public:
    explicit NextFiscalYear(TEMPRESA& closed);
    ~NextFiscalYear();  // closes the next company
    NextFiscalYear(const NextFiscalYear&) = delete;
    NextFiscalYear& operator=(const NextFiscalYear&) = delete;

    // Runs the wizard with the closed company's name and the next year;
    // true when it created and opened the company, linked at once.
    bool create();
    // The open company `Siguiente` names, else its file, else the one the
    // user chooses among the companies of the next year; false when there
    // is none. It is not linked yet: the closing first checks it can finish.
    bool find();
    // Writes `Siguiente` in the closed company and `Anterior` in the next.
    void link();
    TEMPRESA* company() const { return next_; }
    // Closes the next company (it leaves the open-company list) and makes
    // the closed company active again.
    void close();

private:
    bool openOwn(const QString& code);

    TEMPRESA& closed_;
    TEMPRESA* next_ = nullptr;
    std::unique_ptr<TEMPRESA> owned_;  // opened here, outside the list
};

}  // namespace lodrix

#include "admin/loginlogic.h"

#include "admin/loginthrottle.h"
#include "core/passwordhash.h"
#include "platform/inifile.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace lodrix {

namespace {

// Checked when no user has the typed name, so that an unknown name takes as
// long as a wrong password and the time does not tell which was wrong.
const QString& decoyHash()
{
    static const QString hash = HASHCLAVE(QStringLiteral("decoy"));
    return hash;
}

}  // namespace

LoginLogic::LoginLogic(QString companyCode, QList<UserRow> users, bool passwordAlone)
    : companyCode_(std::move(companyCode)), users_(std::move(users)), passwordAlone_(passwordAlone)
{
}

bool LoginLogic::passwordAloneSetting()
{
    return IniFile::program().get(QStringLiteral("USUARIOS"), QStringLiteral("SoloClave"), false).toBool();
}

// Each check costs a noticeable fraction of a second, so every user's hash
// is checked at once on the machine's cores; the first user in order whose
// hash matches is the one found, as when they were checked in turn.
const UserRow* LoginLogic::userOfPassword(const QString& password) const
{
    const int count = int(users_.size());
    std::vector<char> matches(size_t(count), 0);
    std::atomic<int> next{0};
    const auto work = [&] {
        for (int i = next++; i < count; i = next++)
            matches[size_t(i)] = verifyPassword(password, users_[i].clave);
    };
    const int workers = std::clamp(int(std::thread::hardware_concurrency()), 1, std::max(count, 1));
    {
        std::vector<std::jthread> helpers;
        for (int w = 1; w < workers; ++w)
            helpers.emplace_back(work);
        work();
    }
    for (int i = 0; i < count; ++i)
        if (matches[size_t(i)])
            return &users_[i];
    return nullptr;
}

const UserRow* LoginLogic::userNamed(const QString& name) const
{
    for (const UserRow& user : users_)
        if (user.usuario.compare(name, Qt::CaseInsensitive) == 0)
            return &user;
    return nullptr;
}

LoginLogic::Result LoginLogic::identify(const QString& userField, const QString& passwordField)
{
    if (const qint64 wait = LoginThrottle::remainingMs(companyCode_); wait > 0)
        return {Outcome::Wait, {}, {}, {}, wait};
    QString name = userField;
    QString password = passwordField;
    // The user whose hash the password alone already matched: one check
    // per hash is enough, each costs a noticeable fraction of a second.
    const UserRow* matched = nullptr;
    if (passwordAlone_) {
        if (!name.isEmpty() && password.isEmpty() && name.size() >= kPasswordAloneLength) {
            if ((matched = userOfPassword(name))) {
                password = name;
                name = matched->usuario;
            }
        } else if (name.isEmpty() && password.size() >= kPasswordAloneLength) {
            if ((matched = userOfPassword(password)))
                name = matched->usuario;
        }
    }
    const UserRow* user = userNamed(name);
    if (!user) {
        verifyPassword(password, decoyHash());
        return failure();
    }
    if (user != matched && !verifyPassword(password, user->clave))
        return failure();
    LoginThrottle::succeeded(companyCode_);
    currentPassword_ = password;
    const Outcome outcome = user->cambiarClave == kMustChangePassword ? Outcome::ChangePassword : Outcome::LoggedIn;
    return {outcome, user->usuario, password, user->clave, 0};
}

LoginLogic::Result LoginLogic::failure()
{
    LoginThrottle::failed(companyCode_);
    const bool last = attempts_ >= kMaxAttempts;
    ++attempts_;
    return {last ? Outcome::Refused : Outcome::Failed, {}, {}, {}, 0};
}

LoginLogic::NewPassword LoginLogic::checkNewPassword(const QString& nueva, const QString& repetir) const
{
    if (nueva != repetir)
        return NewPassword::Different;
    if (nueva.size() < kMinimumNewPassword)
        return NewPassword::TooShort;
    if (nueva == currentPassword_)
        return NewPassword::SameAsCurrent;
    return NewPassword::Accepted;
}

}  // namespace lodrix

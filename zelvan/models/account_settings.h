#pragma once

#include <QCoroTask>
#include <QString>

namespace zelvan {

/// The settings keys that the sign-in and splash screens read and write, reached by the key's name.
/// Writes are not waited for and are visible to the next read at once; only "fisrtTime" is awaited.
class AccountSettings {
public:
    virtual ~AccountSettings() = default;

    virtual QString text(const QString& key) const = 0;
    virtual void setText(const QString& key, const QString& value) = 0;
    virtual bool flag(const QString& key) const = 0;
    virtual void setFlag(const QString& key, bool value) = 0;
    virtual bool fisrtTime() const = 0;
    virtual QCoro::Task<void> setFisrtTime() = 0;
};

/// The settings store itself. Stateless, so work that outlives its screen may keep using it.
class PrefAccountSettings final : public AccountSettings {
public:
    static PrefAccountSettings& shared();

    QString text(const QString& key) const override;
    void setText(const QString& key, const QString& value) override;
    bool flag(const QString& key) const override;
    void setFlag(const QString& key, bool value) override;
    bool fisrtTime() const override;
    QCoro::Task<void> setFisrtTime() override;
};

} // namespace zelvan

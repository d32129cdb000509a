/*
 * Builds, without running them, the Windows commands that turn the system proxy on or off. These
 * cover the Internet Settings registry values, the WinHTTP proxy through netsh, and the http_proxy
 * and https_proxy variables through both setx and PowerShell. systemProxyCommands picks the set by
 * whether the proxy text is empty.
 */
#include "system_proxy_commands.h"

namespace pelmora {

namespace {

const QString internetSettingsKey =
    QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");

// reg add with /f overwrites an existing value without asking, so the same command can be run
// again.
ProxyCommand writeRegistryValue(const QString& name, const QString& type, const QString& data) {
    return {QStringLiteral("reg"),
            {QStringLiteral("add"), internetSettingsKey, QStringLiteral("/v"), name, QStringLiteral("/t"), type,
             QStringLiteral("/d"), data, QStringLiteral("/f")}};
}

ProxyCommand setUserVariable(const QString& name, const QString& value) {
    return {QStringLiteral("setx"), {name, value}};
}

// setx only reaches programs started later; the same value is also written through .NET so that the
// running session sees it.
ProxyCommand setEnvironmentVariable(const QString& name, const QString& value) {
    return {QStringLiteral("powershell"),
            {QStringLiteral("-Command"),
             QStringLiteral("[System.Environment]::SetEnvironmentVariable(\"%1\",\"%2\")").arg(name, value)}};
}

const QString httpProxy = QStringLiteral("http_proxy");
const QString httpsProxy = QStringLiteral("https_proxy");

} // namespace

// The same proxy text goes into the registry, WinHTTP and all four variable writes; plain local
// names and hosts under .local bypass the WinHTTP proxy.
std::vector<ProxyCommand> setSystemProxyCommands(const QString& proxy) {
    return {
        writeRegistryValue(QStringLiteral("ProxyEnable"), QStringLiteral("REG_DWORD"), QStringLiteral("1")),
        writeRegistryValue(QStringLiteral("ProxyServer"), QStringLiteral("REG_SZ"), proxy),
        {QStringLiteral("netsh"),
         {QStringLiteral("winhttp"), QStringLiteral("set"), QStringLiteral("proxy"),
          QStringLiteral("proxy-server=\"%1\"").arg(proxy), QStringLiteral("bypass-list=\"*.local;<local>\"")}},
        setUserVariable(httpProxy, proxy),
        setUserVariable(httpsProxy, proxy),
        setEnvironmentVariable(httpProxy, proxy),
        setEnvironmentVariable(httpsProxy, proxy),
    };
}

// Clearing sets ProxyEnable to 0 but leaves ProxyServer in place, and it writes empty values to
// both variables in both ways.
std::vector<ProxyCommand> clearSystemProxyCommands() {
    return {
        writeRegistryValue(QStringLiteral("ProxyEnable"), QStringLiteral("REG_DWORD"), QStringLiteral("0")),
        {QStringLiteral("netsh"), {QStringLiteral("winhttp"), QStringLiteral("reset"), QStringLiteral("proxy")}},
        setUserVariable(httpProxy, QString()),
        setUserVariable(httpsProxy, QString()),
        setEnvironmentVariable(httpProxy, QString()),
        setEnvironmentVariable(httpsProxy, QString()),
    };
}

std::vector<ProxyCommand> systemProxyCommands(const QString& proxy) {
    return proxy.isEmpty() ? clearSystemProxyCommands() : setSystemProxyCommands(proxy);
}

} // namespace pelmora

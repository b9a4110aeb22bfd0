#include "OraComponent.h"

#include "LocalOraComponent.h"
#include "RaisedError.h"

#include <QMap>

namespace {

// ProgIDs compare without regard to case: a ProgID typed in any letter case names the same factory.
QMap<QString, OraSessionFactory>& registry() {
    static QMap<QString, OraSessionFactory> factories;
    return factories;
}

QString registryKey(const QString& progId) { return progId.trimmed().toUpper(); }

// "ActiveX component can't create object": the error number raised for an unknown ProgID.
constexpr qint64 kErrCannotCreateObject = 429;

}  // namespace

std::shared_ptr<OraSession> CreateOraSession(const QString& progId) {
    const QString key = registryKey(progId);
    const auto found = registry().constFind(key);
    if (found != registry().constEnd() && *found) {
        auto session = (*found)();
        if (session) return session;
    } else if (key == registryKey(kOraSessionProgId)) {
        // The local engine stands behind the ProgID unless something else was registered.
        return CreateLocalOraSession();
    }
    throw RaisedError(kErrCannotCreateObject, QStringLiteral("CreateOraSession"),
                      QStringLiteral("コンポーネントを作成できません: %1").arg(progId));
}

void RegisterOraComponent(const QString& progId, OraSessionFactory factory) {
    if (factory)
        registry().insert(registryKey(progId), std::move(factory));
    else
        registry().remove(registryKey(progId));  // an empty factory restores the default
}

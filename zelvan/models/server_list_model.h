#pragma once

#include "store/vpn_class.h"

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <optional>
#include <vector>

namespace zelvan {

/// One row of the server list: the server's record and a serial that names this row for as long as it
/// lives, so that a measurement finds the very row it measured after a sort or a reload.
struct ServerRow {
    std::uint64_t serial = 0;
    VPNClass record;
};

/// The rows of the server list, in display order, for a ListView. Records are values: a measurement
/// puts a copy with the new delay in place of the row, under the same serial.
class ServerListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The server list's state owns its rows")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        LocationsRole,
        TitleRole,
        ImageRole,
        DelayClassRole, ///< delayClassName of the row's delay
        DelayTextRole,  ///< the delay badge's text
        OwnOperatorRole ///< the row's operator tag is the account's own
    };

    explicit ServerListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(m_rows.size()); }
    const ServerRow& rowAt(int position) const { return m_rows.at(static_cast<std::size_t>(position)); }
    /// The row's position now, or none when it has left the list.
    std::optional<int> positionOf(std::uint64_t serial) const;

    /// Replaces every row. A record with the id and link of an earlier row keeps that row's serial; the
    /// others get new ones.
    void replaceAll(std::vector<VPNClass> records);
    /// Adds rows at the end.
    void append(std::vector<VPNClass> records);
    /// Puts `record` in place of the row at `position`, keeping the row's serial.
    void replaceAt(int position, VPNClass record);
    /// Reorders the rows in delay order; rows of equal rank keep their order.
    void sortByDelay();

    /// The account's operator tag; rows of this tag are drawn as the account's own.
    void setOwnOperator(const QString& tag);
    const QString& ownOperator() const { return m_ownOperator; }

signals:
    void countChanged();

private:
    ServerRow makeRow(VPNClass record);

    std::vector<ServerRow> m_rows;
    std::uint64_t m_nextSerial = 1;
    QString m_ownOperator;
};

} // namespace zelvan

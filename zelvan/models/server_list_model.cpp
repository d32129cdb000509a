/*
 * A Qt list model over ServerRow entries, each a VPNClass record plus a serial that stays with its
 * row through sorting and reloads. Views read rows through the named roles. Callers refill the
 * list with replaceAll, grow it with append and update one row with replaceAt. Positions change
 * whenever sortByDelay or replaceAll run, so positionOf finds a row's current place by its serial.
 */
#include "models/server_list_model.h"

#include "models/server_delay.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

namespace zelvan {

namespace {

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

ServerListModel::ServerListModel(QObject* parent) : QAbstractListModel(parent) {}

int ServerListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant ServerListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    const VPNClass& record = rowAt(index.row()).record;
    switch (role) {
    case NameRole:
        return fromUtf8(record.name);
    case LocationsRole:
        return fromUtf8(record.locations);
    case TitleRole:
        return fromUtf8(record.title);
    case ImageRole:
        return fromUtf8(record.src);
    case DelayClassRole:
        return delayClassName(classifyDelay(record.ping));
    case DelayTextRole:
        return delayBadgeText(record.ping);
    case OwnOperatorRole:
        // Compares the row's operator with the tag set through setOwnOperator and returns the
        // result as a bool.
        return fromUtf8(record.oprator) == m_ownOperator;
    default:
        return {};
    }
}

QHash<int, QByteArray> ServerListModel::roleNames() const {
    return {{NameRole, "name"},
            {LocationsRole, "locations"},
            {TitleRole, "title"},
            {ImageRole, "image"},
            {DelayClassRole, "delayKind"},
            {DelayTextRole, "delayText"},
            {OwnOperatorRole, "ownOperator"}};
}

// A linear scan; a serial names at most one row, since makeRow hands out each value once and
// replaceAll lends an earlier serial to one row only.
std::optional<int> ServerListModel::positionOf(std::uint64_t serial) const {
    const auto found = std::find_if(m_rows.begin(), m_rows.end(),
                                    [serial](const ServerRow& row) { return row.serial == serial; });
    if (found == m_rows.end())
        return std::nullopt;
    return static_cast<int>(found - m_rows.begin());
}

ServerRow ServerListModel::makeRow(VPNClass record) {
    return ServerRow{m_nextSerial++, std::move(record)};
}

void ServerListModel::replaceAll(std::vector<VPNClass> records) {
    // A server that the new list offers again (same id and link) stays the same row, so a measurement
    // started before the reload lands on it. Each earlier row lends its serial once.
    auto identity = [](const VPNClass& record) {
        return record.id + '\n' + record.link;
    };
    // A multimap so that duplicate servers each keep a serial: with two earlier rows of the same
    // id and link, serials 4 and 7, the first two matching new rows take one each and a third
    // match gets a fresh serial.
    std::unordered_multimap<std::string, std::uint64_t> earlier;
    earlier.reserve(m_rows.size());
    for (const ServerRow& row : m_rows)
        earlier.emplace(identity(row.record), row.serial);
    auto earlierSerial = [&](const VPNClass& record) -> std::optional<std::uint64_t> {
        const auto found = earlier.find(identity(record));
        if (found == earlier.end())
            return std::nullopt;
        const std::uint64_t serial = found->second;
        // Erasing makes each earlier serial lendable once; without it two new rows could share one
        // serial.
        earlier.erase(found);
        return serial;
    };
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(records.size());
    for (VPNClass& record : records) {
        const std::optional<std::uint64_t> serial = earlierSerial(record);
        m_rows.push_back(serial ? ServerRow{*serial, std::move(record)} : makeRow(std::move(record)));
    }
    endResetModel();
    emit countChanged();
}

void ServerListModel::append(std::vector<VPNClass> records) {
    if (records.empty())
        return;
    const int first = count();
    // The empty case returns early above, because there the last index would come before the
    // first.
    beginInsertRows({}, first, first + static_cast<int>(records.size()) - 1);
    for (VPNClass& record : records)
        m_rows.push_back(makeRow(std::move(record)));
    endInsertRows();
    emit countChanged();
}

void ServerListModel::replaceAt(int position, VPNClass record) {
    // at() throws std::out_of_range for a bad position; the whole record is replaced, its ping
    // included.
    m_rows.at(static_cast<std::size_t>(position)).record = std::move(record);
    const QModelIndex changed = index(position);
    emit dataChanged(changed, changed);
}

void ServerListModel::sortByDelay() {
    // A reset rather than row moves, so views rebuild; serials travel with their rows, and
    // positionOf gives their new places afterwards.
    beginResetModel();
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const ServerRow& a, const ServerRow& b) {
        return comesBeforeInDelayOrder(a.record.ping, b.record.ping);
    });
    endResetModel();
}

void ServerListModel::setOwnOperator(const QString& tag) {
    if (tag == m_ownOperator)
        return;
    m_ownOperator = tag;
    // Only the ownOperator role is signalled, across every row.
    if (!m_rows.empty())
        emit dataChanged(index(0), index(count() - 1), {OwnOperatorRole});
}

} // namespace zelvan

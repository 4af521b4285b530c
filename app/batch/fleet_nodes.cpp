// app/batch/fleet_nodes.cpp: the node of a log by its name, and every node of a node list accounted for.
//
// zyntrel-fleet.sbatch names a node's log NODE-RUN.txt and writes the
// allocation's nodes into RUN.nodes beside them, RUN being JOB, JOB_TASK for
// a task of an array, and either with .rN for the Nth restart of a requeued
// job: each attempt is a round of its own with a list of its own. A list
// names nodes that may have left no log at all (a task that died, a program
// missing, a node-local folder), which the logs alone cannot show.
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QPair>
#include <QRegularExpression>
#include <QSet>

#include <cstdio>

#include "app/batch/batch.h"
#include "platform/platform.h"

namespace {

// Far beyond the names of any cluster's nodes.
constexpr size_t nodeListBytesLimit = size_t{16} << 20;

QString FolderOf(const QString& path) { return path.left(path.lastIndexOf('/') + 1); }
QString NameOf(const QString& path) { return path.mid(path.lastIndexOf('/') + 1); }

// RUN.nodes: the run its name gives, or empty for a list of another name.
QString RunOfListName(const QString& file) {
    static const QRegularExpression named("^([0-9]+(_[0-9]+)?(\\.r[0-9]+)?)\\.nodes$");
    const QRegularExpressionMatch match = named.match(NameOf(file));
    return match.hasMatch() ? match.captured(1) : QString();
}

bool Exists(const QString& path, PlatformFileIdentity* identity) {
    return PlatformFileIdentityOf(QFile::encodeName(path).constData(), identity) != 0;
}

QPair<quint64, quint64> Key(const PlatformFileIdentity& identity) { return {identity.device, identity.inode}; }

// The names of a list, one a line (a CR before the LF, blanks around a name
// and empty lines are no part of one), each once; false after the list
// could not be read was said on stderr.
bool ReadNodeList(const QString& file, QStringList* nodes) {
    PlatformFileBytes bytes{};
    const int32_t read = PlatformReadWholeFile(QFile::encodeName(file).constData(), nodeListBytesLimit, &bytes);
    if (read != fileDone) {
        SayFileFailure(file, "Cannot open node list", read == fileTooLarge ? "larger than 16 MiB" : nullptr);
        return false;
    }
    const QByteArray text(bytes.bytes, static_cast<qsizetype>(bytes.length));
    PlatformFreeFileBytes(&bytes);
    QSet<QString> met;
    for (const QByteArray& line : text.split('\n')) {
        const QString node = QString::fromUtf8(line.trimmed());
        if (node.isEmpty() || met.contains(node)) continue;
        met.insert(node);
        *nodes << node;
    }
    return true;
}

// What the logs read hold, by the file and by the node their names give.
struct LogsRead {
    const QList<LogRead>* reads;
    QList<LogNodeName> names;                        // each log's
    QHash<QPair<quint64, quint64>, int> byIdentity;  // the log read of each file
    QHash<QString, QList<int>> byNode;               // the logs each node's name reaches
};

void IndexLogs(const QList<LogRead>& reads, LogsRead* logs) {
    logs->reads = &reads;
    logs->names = NodesOfLogs(reads);
    for (qsizetype k = 0; k < reads.size(); k++) {
        if (reads[k].sameAs >= 0) continue;
        const int index = static_cast<int>(k);
        if (reads[k].identity.inode != 0 && !logs->byIdentity.contains(Key(reads[k].identity)))
            logs->byIdentity.insert(Key(reads[k].identity), index);
        if (!logs->names[k].node.isEmpty()) logs->byNode[logs->names[k].node] << index;
    }
}

// Why a log read left no result; empty when it has a readable entry.
QString NoResultOf(const LogRead& read) {
    if (!read.opened) return "its log could not be read";
    if (read.headers == 0) return "no entry in its log";
    if (read.readable == 0) return "no readable table in its log";
    return QString();
}

// A later attempt of `run`'s job with a readable entry of `node`: its log, or empty.
QString LaterAttempt(const LogsRead& logs, const QString& node, const LogNodeName& run) {
    for (int k : logs.byNode.value(node)) {
        const LogNodeName& name = logs.names[k];
        if (name.job == run.job && name.restart > run.restart && NoResultOf((*logs.reads)[k]).isEmpty())
            return (*logs.reads)[k].file;
    }
    return QString();
}

// Node `node` of `list`: a run's list looks for the log zyntrel-fleet.sbatch
// writes beside it; a list of the whole fleet for any log of the node.
ListedNode Account(const LogsRead& logs, const NodeList& list, const QString& node) {
    ListedNode listed{node, QString(), QString()};
    if (list.run.isEmpty()) {
        const QList<int> found = logs.byNode.value(node);
        for (int k : found)
            if (NoResultOf((*logs.reads)[k]).isEmpty()) return listed;
        listed.noResult = found.isEmpty() ? QString("no log") : NoResultOf((*logs.reads)[found[0]]);
        return listed;
    }
    const QString expected = FolderOf(list.file) + node + "-" + list.run + ".txt";
    PlatformFileIdentity identity{};
    if (!Exists(expected, &identity)) {
        listed.noResult = "no log";
    } else if (!logs.byIdentity.contains(Key(identity))) {
        listed.noResult = "log not read: " + expected;
    } else {
        listed.noResult = NoResultOf((*logs.reads)[logs.byIdentity.value(Key(identity))]);
    }
    if (!listed.noResult.isEmpty()) listed.laterLog = LaterAttempt(logs, node, NodeOfLogName(expected));
    return listed;
}

int WithResult(const NodeList& list) {
    int count = 0;
    for (const ListedNode& node : list.nodes) count += node.noResult.isEmpty();
    return count;
}

QString Nodes(qsizetype count) { return QString("%1 node%2").arg(count).arg(count == 1 ? "" : "s"); }

}  // namespace

LogNodeName NodeOfLogName(const QString& file) {
    // From the right: a node's name may hold "-" and digits of its own.
    static const QRegularExpression named("^(.+)-(([0-9]+(_[0-9]+)?)(\\.r([0-9]+))?)\\.txt$");
    const QRegularExpressionMatch match = named.match(NameOf(file));
    LogNodeName name;
    if (!match.hasMatch()) return name;
    name.node = match.captured(1);
    name.run = match.captured(2);
    name.job = match.captured(3);
    name.restart = match.captured(6).isEmpty() ? 0 : match.captured(6).toInt();
    return name;
}

QList<LogNodeName> NodesOfLogs(const QList<LogRead>& reads) {
    QList<LogNodeName> names;
    for (const LogRead& read : reads) {
        names << NodeOfLogName(read.file);
        if (read.sameAs >= 0 && names[read.sameAs].node.isEmpty()) names[read.sameAs] = names.last();
    }
    return names;
}

bool AccountForNodes(const QList<LogRead>& reads, const QStringList& nodeFiles, QList<NodeList>* lists) {
    LogsRead logs;
    IndexLogs(reads, &logs);
    // The lists given, then those of the runs among the logs' names, beside them.
    QStringList files = nodeFiles;
    QList<bool> given(nodeFiles.size(), true);
    QSet<QString> named(nodeFiles.begin(), nodeFiles.end());
    for (qsizetype k = 0; k < reads.size(); k++) {
        if (reads[k].sameAs >= 0 || logs.names[k].run.isEmpty()) continue;
        const QString list = FolderOf(reads[k].file) + logs.names[k].run + ".nodes";
        if (named.contains(list)) continue;
        named.insert(list);
        files << list;
        given << false;
    }
    bool allRead = true;
    QHash<QPair<quint64, quint64>, bool> listsRead;
    for (qsizetype k = 0; k < files.size(); k++) {
        PlatformFileIdentity identity{};
        const bool exists = Exists(files[k], &identity);
        if (!exists && !given[k]) continue;  // a run without a list, as a round of logs alone has
        if (exists && listsRead.contains(Key(identity))) continue;
        if (exists) listsRead.insert(Key(identity), true);
        NodeList list{files[k], RunOfListName(files[k]), {}};
        QStringList nodes;
        if (!ReadNodeList(files[k], &nodes)) {
            allRead = false;
            continue;
        }
        for (const QString& node : nodes) list.nodes << Account(logs, list, node);
        *lists << list;
    }
    return allRead;
}

int CountNodesWithoutResult(const QList<NodeList>& lists) {
    int count = 0;
    for (const NodeList& list : lists)
        for (const ListedNode& node : list.nodes) count += !node.noResult.isEmpty() && node.laterLog.isEmpty();
    return count;
}

void PrintNodeLists(const QList<NodeList>& lists) {
    for (const NodeList& list : lists) {
        const int with = WithResult(list);
        QString line = list.nodes.isEmpty() ? QString("%1: no node listed").arg(list.file)
                       : with == list.nodes.size()
                           ? QString("%1: %2, each with a result").arg(list.file, Nodes(with))
                           : QString("%1: %2, %3 with a result").arg(list.file, Nodes(list.nodes.size())).arg(with);
        printf("%s\n", VisibleText(line.toUtf8()).constData());
        for (const ListedNode& node : list.nodes) {
            if (node.noResult.isEmpty()) continue;
            line = QString("  %1: no result (%2)").arg(node.node, node.noResult);
            if (!node.laterLog.isEmpty()) line += "; its run in a later attempt counts: " + node.laterLog;
            printf("%s\n", VisibleText(line.toUtf8()).constData());
        }
    }
}

QJsonArray NodeListsJson(const QList<NodeList>& lists) {
    QJsonArray array;
    for (const NodeList& list : lists) {
        QJsonArray missing;
        for (const ListedNode& node : list.nodes) {
            if (node.noResult.isEmpty()) continue;
            missing.append(QJsonObject{{"node", node.node},
                                       {"reason", node.noResult},
                                       {"laterLog", node.laterLog.isEmpty() ? QJsonValue() : QJsonValue(node.laterLog)},
                                       {"counted", node.laterLog.isEmpty()}});
        }
        array.append(QJsonObject{{"file", list.file},
                                 {"run", list.run.isEmpty() ? QJsonValue() : QJsonValue(list.run)},
                                 {"nodes", list.nodes.size()},
                                 {"withResult", WithResult(list)},
                                 {"noResult", missing}});
    }
    return array;
}

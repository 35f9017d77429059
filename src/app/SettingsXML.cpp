/*
 * Turns an XML file into the key/value map and back. Loading makes one pass over the XML tokens
 * with a stack of open elements, whose group and array names form the key of each value stored.
 * Saving walks the sorted map once, and neighbouring keys share the group elements already open.
 * The inherited changed flag links the two: reading values raises it, load lowers it again at its
 * end, and sync, which the destructor also calls, writes only while it is up. Parse errors go to
 * one text per thread, shared by all instances used there.
 */
#include "app/SettingsXML.h"

#include "app/FileReplace.h"
#include "app/SettingsCodec.h"
#include "base/Logging.h"
#include "base/RegularFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVector>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace Zelvo {

namespace {

thread_local QString t_lastError;

enum class Kind { Group, Item, Array, ArrayItem, Other };

// One entry of the reader's stack. The name is filled for groups and arrays only, and hasContent
// is consulted only when a group closes.
struct OpenElement {
    Kind kind;
    QString name;
    bool hasContent;
};

// Unknown elements, the root among them, become Other: they go on the stack to keep it in step
// with the end tags but add nothing to a key.
Kind kindOf(const QStringRef& name) {
    if (name.compare(QLatin1String("group"), Qt::CaseInsensitive) == 0) return Kind::Group;
    if (name.compare(QLatin1String("item"), Qt::CaseInsensitive) == 0) return Kind::Item;
    if (name.compare(QLatin1String("array"), Qt::CaseInsensitive) == 0) return Kind::Array;
    if (name.compare(QLatin1String("aitem"), Qt::CaseInsensitive) == 0) return Kind::ArrayItem;
    return Kind::Other;
}

// The names of the open group and array elements joined with '/'.
QString openPath(const QVector<OpenElement>& stack) {
    QString path;
    for (const OpenElement& e : stack) {
        if (e.kind != Kind::Group && e.kind != Kind::Array)
            continue;
        if (!path.isEmpty())
            path += QLatin1Char('/');
        path += e.name;
    }
    return path;
}

QString joinKey(const QString& path, const QString& name) {
    return path.isEmpty() ? name : path + QLatin1Char('/') + name;
}

// Marks every element except the last, which is the one being closed, so this must run before that
// element is popped.
void markContent(QVector<OpenElement>& stack) {
    for (int i = 0; i + 1 < stack.size(); ++i)
        stack[i].hasContent = true;
}

bool readSettings(QXmlStreamReader& xml, SettingsMap& map) {
    QVector<OpenElement> stack;
    // Items the current array may still hold. It is not reset when an array closes, so an array
    // with fewer items than its size makes the next array an error.
    int pendingArrayItems = 0;

    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const Kind kind = kindOf(xml.name());
            const QXmlStreamAttributes attrs = xml.attributes();
            // Also guarantees that the first attribute read for an item below exists.
            if (kind != Kind::Other && attrs.isEmpty()) {
                xml.raiseError(QStringLiteral("Expectied Attributes"));
                break;
            }
            QString name;
            switch (kind) {
            case Kind::Group:
                name = attrs.value(QLatin1String("name")).toString();
                if (name.isEmpty()) {
                    xml.raiseError(QStringLiteral("Expectied Group Name"));
                    break;
                }
                break;
            case Kind::Item: {
                const QXmlStreamAttribute& a = attrs.first();
                map.setValue(joinKey(openPath(stack), a.qualifiedName().toString()),
                             decodeSettingsValue(a.value().toString()));
                break;
            }
            case Kind::Array: {
                name = attrs.value(QLatin1String("name")).toString();
                if (name.isEmpty()) {
                    xml.raiseError(QStringLiteral("Expectied Array Name"));
                    break;
                }
                const int size = attrs.value(QLatin1String("size")).toInt();
                if (size < 1 || pendingArrayItems > 0) {
                    xml.raiseError(QStringLiteral("Invalid Array Size"));
                    break;
                }
                pendingArrayItems = size;
                break;
            }
            case Kind::ArrayItem: {
                // Exactly two attributes, in this order: the index, whose value becomes a key
                // segment, then the value, whose name becomes the last segment. In array "list",
                // idx="2" followed by w="5" gives the key "list/2/w".
                if (attrs.size() != 2 || pendingArrayItems <= 0) {
                    xml.raiseError(QStringLiteral("Invalid Array item"));
                    break;
                }
                const QString key = joinKey(openPath(stack), attrs.at(0).value().toString()) + QLatin1Char('/') +
                                    attrs.at(1).qualifiedName().toString();
                map.setValue(key, decodeSettingsValue(attrs.at(1).value().toString()));
                --pendingArrayItems;
                break;
            }
            case Kind::Other:
                break;
            }
            // The breaks after an error above leave only the switch; this one leaves the loop.
            if (xml.hasError())
                break;
            stack.push_back(OpenElement{kind, name, false});
        } else if (token == QXmlStreamReader::EndElement) {
            if (stack.isEmpty())
                continue;
            const OpenElement& top = stack.last();
            if (top.kind == Kind::Item || top.kind == Kind::ArrayItem) {
                // The enclosing groups hold a value.
                markContent(stack);
            } else if (top.kind == Kind::Group && !top.hasContent) {
                // Needs the closing group still on the stack, since its name is part of the path.
                // If "a" holds only an empty "b", this stores "a/b/@{nil}@" and marks "a", which
                // then gets no marker of its own.
                map.setValue(openPath(stack) + QLatin1Char('/') + SettingsXML::emptyGroupMarker(), QString());
                markContent(stack);
            }
            stack.pop_back();
        }
    }

    if (xml.hasError()) {
        t_lastError = QStringLiteral("Error[%1]: %2 (L: %3, C: %4)")
                          .arg(QString::number(int(xml.error())), xml.errorString(),
                               QString::number(xml.lineNumber()), QString::number(xml.columnNumber()));
        return false;
    }
    if (!t_lastError.isEmpty())
        t_lastError.clear();
    return true;
}

// Relies on the map's order: keys below one group are adjacent, so each group element is opened
// once. After "a/b/x", the key "a/c/y" shares one level (k = 1), so "b" is closed and "c" opened
// inside "a".
void writeSettings(QXmlStreamWriter& xml, const QMap<QString, QVariant>& map) {
    const QString& marker = SettingsXML::emptyGroupMarker();
    QStringList open;  // names of the open group elements
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        QStringList segments = it.key().split(QLatin1Char('/'), Qt::KeepEmptyParts);
        // What remains in segments are the group names. A marker key therefore still opens its
        // groups but writes no item, and the reader turns the empty group back into the marker.
        const QString last = segments.takeLast();
        int k = 0;
        while (k < open.size() && k < segments.size() && open.at(k) == segments.at(k))
            ++k;
        while (open.size() > k) {
            xml.writeEndElement();
            open.removeLast();
        }
        for (int i = k; i < segments.size(); ++i) {
            xml.writeStartElement(QStringLiteral("group"));
            xml.writeAttribute(QStringLiteral("name"), segments.at(i));
            open << segments.at(i);
        }
        // An item is closed at once, so that keys below a key that also holds
        // a value go into a group of that name beside the item.
        if (last != marker) {
            xml.writeEmptyElement(QStringLiteral("item"));
            xml.writeAttribute(last, encodeSettingsValue(it.value()));
        }
    }
    while (!open.isEmpty()) {
        xml.writeEndElement();
        open.removeLast();
    }
}

} // namespace

SettingsXML::SettingsXML(const QString& fileName, bool loadNow) : m_fileName(fileName) {
    if (loadNow)
        load(fileName);
}

// The base class's sync does nothing, so the write has to happen here, while the map still exists
// and the call still reaches this class's sync.
SettingsXML::~SettingsXML() { sync(); }

const QString& SettingsXML::emptyGroupMarker() {
    static const QString marker = QStringLiteral("@{nil}@");
    return marker;
}

QString SettingsXML::lastError() { return t_lastError; }

QSettings::Status SettingsXML::status() const { return QSettings::Status(m_status); }

void SettingsXML::load(const QString& fileName) {
    // Assumed failed until the parse succeeds, so both error paths below report it without setting
    // it again.
    m_status = QSettings::AccessError;
    m_fileName = fileName;

    QFile file;
    QString reason;
    if (!openRegularFile(file, fileName, reason)) {
        qCWarning(lcKernel).noquote() << QStringLiteral("SettingsXML::load(%1): %2").arg(fileName, reason);
        m_modified = false;
        return;
    }
    QXmlStreamReader xml(&file);
    if (readSettings(xml, *this)) {
        m_status = QSettings::NoError;
        m_modified = false;
        return;
    }
    if (!t_lastError.isEmpty())
        qCWarning(lcKernel).noquote() << QStringLiteral("SettingsXML::load(%1): %2").arg(fileName, t_lastError);
    // Values read before the error raised the flag through setValue. Lowering it keeps the
    // destructor from replacing the file with that partial map, unless a later change raises it
    // again.
    m_modified = false;
}

void SettingsXML::sync() {
    if (!m_modified)
        return;

    const QDir dir = QFileInfo(m_fileName).absoluteDir();
    if (!dir.exists())
        dir.mkpath(QStringLiteral("."));

    // The whole text first, then the file replaced by it only when all of it
    // arrived (app/FileReplace.h): a full disk keeps the old file.
    QByteArray text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter xml(&buffer);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Zelvo"));
    writeSettings(xml, m_map);
    xml.writeEndElement();
    xml.writeEndDocument();
    const FileReplaceResult written =
        xml.hasError() ? FileReplaceResult{false, false, false, QStringLiteral("the XML text could not be made")}
                       : replaceFile(m_fileName, text);
    if (written.ok) {
        m_status = QSettings::NoError;
    } else {
        m_status = QSettings::AccessError;
        qCWarning(lcKernel).noquote() << QStringLiteral("SettingsXML::sync(%1): %2").arg(m_fileName, written.error);
    }
    // Lowered after a failed write too: the failure stays in the status, and a further sync does
    // nothing until the map changes again.
    m_modified = false;
}

} // namespace Zelvo

/*
 * Parses form file texts into components. The bytes are decoded, the XML declaration is dropped,
 * and the body is wrapped in one root and parsed into a flat tree. readObject then walks each
 * element's children, matches them to the component's saved properties, sets values, and builds
 * list members and object properties through the component's own factories. Every entry point
 * refuses texts over kMaxFormText or with a DOCTYPE.
 */
#include "printforms/formreader.h"

#include "platform/codec.h"
#include "printforms/formvalues.h"
#include "printforms/impreso.h"

#include <QXmlStreamReader>

namespace lodrix {

namespace {

// The form's objects nest a few levels only; deeper elements are skipped
// while parsing, so no input can make the reading recurse deeply.
constexpr int kMaxDepth = 32;

// Children are chained by index: firstChild, then next, with -1 for none. text gathers all
// character data directly inside the element, including blanks between its children.
struct XmlNode {
    QString name;
    QString text;
    int firstChild = -1;
    int lastChild = -1;
    int next = -1;
};

// The elements of a text, wrapped in one root (node 0), as a tree kept in a
// flat list.
class XmlTree {
public:
    // Refused: a text with a DOCTYPE.
    bool parse(QStringView body);
    // i must be an index this tree returned; it is not checked.
    const XmlNode& node(int i) const { return nodes_[size_t(i)]; }
    bool hasChildren(int i) const { return node(i).firstChild >= 0; }

private:
    int add(int parent, QString name);
    std::vector<XmlNode> nodes_;
};

// Appends the node and links it after the parent's last child, so adding stays constant time; a
// parent of -1 makes an unlinked root.
int XmlTree::add(int parent, QString name)
{
    nodes_.push_back(XmlNode{std::move(name), {}, -1, -1, -1});
    const int i = int(nodes_.size()) - 1;
    if (parent < 0)
        return i;
    XmlNode& p = nodes_[size_t(parent)];
    if (p.lastChild >= 0)
        nodes_[size_t(p.lastChild)].next = i;
    else
        p.firstChild = i;
    nodes_[size_t(parent)].lastChild = i;
    return i;
}

bool XmlTree::parse(QStringView body)
{
    nodes_.clear();
    if (body.contains(u"<!DOCTYPE", Qt::CaseInsensitive))
        return false;
    QString text;
    // Wrapping in "<r>" lets several top-level elements parse as one document; 7 is the length of
    // the two tags.
    text.reserve(body.size() + 7);
    text += u"<r>";
    text += body;
    text += u"</r>";
    QXmlStreamReader xml(text);
    std::vector<int> open;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            // An element past the depth limit is skipped with its whole subtree; skipping consumes
            // its end tag, so open stays balanced.
            if (int(open.size()) >= kMaxDepth) {
                xml.skipCurrentElement();
                break;
            }
            open.push_back(add(open.empty() ? -1 : open.back(), xml.name().toString()));
            break;
        case QXmlStreamReader::EndElement:
            if (!open.empty())
                open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Character data can arrive in several events, so it is appended, not assigned.
            if (!open.empty())
                nodes_[size_t(open.back())].text += xml.text();
            break;
        // A DTD seen while parsing refuses the text, just like a DOCTYPE found by the text search.
        case QXmlStreamReader::DTD: return false;
        default: break;
        }
    }
    // If parsing stops before any element, a root is still added, so node 0 exists for every
    // caller.
    if (nodes_.empty())
        add(-1, QStringLiteral("r"));
    return true;
}

// The text after the XML declaration, bytes 0x80-0x9F as Windows-1252 and
// the rest as ISO-8859-1.
QString bodyOf(const QByteArray& bytes)
{
    QString text = fromWindows1252(bytes);
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    // Leading whitespace is skipped before the declaration check; a declaration with no "?>"
    // leaves an empty body.
    if (QStringView(text).mid(start).startsWith(u"<?xml")) {
        const qsizetype end = text.indexOf(u"?>", start);
        start = end < 0 ? text.size() : end + 2;
    }
    return text.mid(start);
}

Value loadValue(PropertyType type, const QString& text)
{
    switch (type) {
    case PropertyType::Number: return parseFormNumber(text);
    // Any text but exactly "N" reads as true.
    case PropertyType::Logical: return text != u"N";
    default: return unescapeFormText(text);
    }
}

// Declared ahead, as readList and readObject call each other.
void readObject(const XmlTree& tree, int node, TComponent& object);

void readList(const XmlTree& tree, int node, TComponent& object)
{
    for (int c = tree.node(node).firstChild; c >= 0; c = tree.node(c).next) {
        // An element name the object does not take gives no member and is skipped. The member is
        // filled before it is added.
        std::unique_ptr<TComponent> member = object.newMember(tree.node(c).name);
        if (!member)
            continue;
        readObject(tree, c, *member);
        object.addMember(std::move(member));
    }
}

// Recursion follows the classes (page, band, item), never the text's depth.
void readObject(const XmlTree& tree, int node, TComponent& object)
{
    for (int c = tree.node(node).firstChild; c >= 0; c = tree.node(c).next) {
        const XmlNode& child = tree.node(c);
        // Elements that name no property, or an unsaved one, are ignored.
        const PropertyDef* def = object.properties().find(child.name);
        if (!def || !def->saved)
            continue;
        if (def->type == PropertyType::List) {
            readList(tree, c, object);
        } else if (def->type == PropertyType::Object) {
            // An object element with no children creates nothing and leaves the property as it
            // was.
            std::unique_ptr<TComponent> o = tree.hasChildren(c) ? object.newObject(def->name, child.name) : nullptr;
            if (!o)
                continue;
            readObject(tree, c, *o);
            object.setObjectProperty(def->name, std::move(o));
        } else if (!tree.hasChildren(c) && def->set && (!child.text.isEmpty() || def->type == PropertyType::Text)) {
            // An element without children is a value, so a text of blanks survives.
            def->set(object, loadValue(def->type, child.text));
        }
    }
}

bool isName(const XmlNode& n, const char16_t* name) { return n.name.compare(name, Qt::CaseInsensitive) == 0; }

int findTopLevel(const XmlTree& tree, const char16_t* name)
{
    for (int c = tree.node(0).firstChild; c >= 0; c = tree.node(c).next)
        if (isName(tree.node(c), name))
            return c;
    return -1;
}

}  // namespace

void readFormText(QVImpreso& form, const QByteArray& bytes)
{
    // The reset comes first, so a refused or broken text leaves an empty form.
    form.Reset();
    XmlTree tree;
    // The limit is checked on the raw bytes, before decoding.
    if (bytes.size() > kMaxFormText || !tree.parse(bodyOf(bytes)))
        return;
    const int formato = findTopLevel(tree, u"Formato");
    if (formato < 0)
        return;
    readObject(tree, formato, form);
    for (int p = findTopLevel(tree, u"Pagina"); p >= 0; p = tree.node(p).next)
        readObject(tree, p, *form.appendPage());
}

std::unique_ptr<QVImpresoItem> itemFromXml(const QString& xml, QVImpresoBanda* band)
{
    XmlTree tree;
    // Clipboard text is already a string, so it is parsed without bodyOf. Only the first element
    // is used, and makeItem chooses the class by its name.
    if (xml.size() > kMaxFormText || !tree.parse(xml) || !tree.hasChildren(0))
        return nullptr;
    const int element = tree.node(0).firstChild;
    std::unique_ptr<QVImpresoItem> item = makeItem(tree.node(element).name, band);
    if (item)
        readObject(tree, element, *item);
    return item;
}

QString formDescription(const QByteArray& bytes)
{
    XmlTree tree;
    if (bytes.size() > kMaxFormText || !tree.parse(bodyOf(bytes)))
        return {};
    const int formato = findTopLevel(tree, u"Formato");
    if (formato < 0)
        return {};
    // The first child matching "descripcion" in any case wins.
    for (int c = tree.node(formato).firstChild; c >= 0; c = tree.node(c).next)
        if (isName(tree.node(c), u"descripcion"))
            return unescapeFormText(tree.node(c).text);
    return {};
}

}  // namespace lodrix

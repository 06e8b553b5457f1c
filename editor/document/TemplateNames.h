#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// What "Template.ini" can keep of a template's name and path: the name is a key of the
// [Templates] section, the path the value after the kind.
enum class TemplateNameProblem {
    None,
    Duplicate,    // another template is registered under the name, ignoring ASCII case
    BadCharacter, // a character or place the list file cannot keep
};

// A name with "=", beginning with "[", or with blanks at either end would be read back
// as another key; CR or LF would break the line; a character CP932 cannot hold is lost;
// blanks ending the path would be trimmed off.
TemplateNameProblem checkTemplateName(QStringView name, QStringView path,
                                      const QStringList& otherNames);

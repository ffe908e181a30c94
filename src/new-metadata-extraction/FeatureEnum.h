#pragma once

#include <QObject>

// The feature vocabulary of the line classifiers. The classifiers walk these enumerations in key
// order to build their feature vectors, so keys are only ever appended, never reordered.
class FeatureEnum
{
    Q_GADGET
public:
    // Token features: present or absent, no value.
    enum Feature {
        Char_FirstUpper,
        Char_AllUpper,
        Char_AllLetters,
        Char_AllDigits,
        Char_4Digits,
        Char_2Digits,
        Char_SingleInitial,
        Char_LettersThenDigits,
        Char_QuestionMark,
        Char_Colon,
        Char_Period,
        Char_Email,
        Char_Url,
        List_Separator,
        WordList_FirstName,
        WordList_Surname,
        WordList_VanName,
        WordList_Country,
        WordList_Title,
        WordList_Title_After,
        WordList_Month,
        WordList_Dictionary,
        WordList_Article,
        WordList_Cue_Email,
        WordList_Cue_Insitution,
        WordList_Cue_Keywords,
        WordList_Cue_Publication,
        Word_Bold,
        Word_Italic,
    };
    Q_ENUM(Feature)

    // Line features, each with a numeric value.
    enum LineFeature {
        Line_RelativePosition,
        Line_RelativeTokenCount,
        Percentage_FirstUpper,
        Percentage_Initials,
        Percentage_FirstNames,
        Percentage_LastNames,
        Percentage_Titles,
        Percentage_ListSeparator,
        Percentage_Cue_Institution,
        Percentage_Non_WordList,
        Line_RelativeFontSize,
    };
    Q_ENUM(LineFeature)

    // Features of a line's neighbourhood, from the first classifier's labels.
    enum ContextFeature {
        Context_PreviousIsAuthor,
        Context_PreviousIsTitle,
        Context_NextIsAuthor,
        Context_NextIsTitle,
        Context_FontSizeRelativeToPreviousLine,
        Context_FontSizeRelativeToNextLine,
        Context_PreviousLineEndedWithLowerCaseWord,
        Context_NextLineStartsWithLowerCaseWord,
    };
    Q_ENUM(ContextFeature)
};

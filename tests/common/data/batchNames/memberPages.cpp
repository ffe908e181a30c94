namespace {
struct Book
{
    int pages = 0;
};

int pages(const Book &book)
{
    return book.pages;
}
}

int bookPages()
{
    return pages(Book { 3 });
}

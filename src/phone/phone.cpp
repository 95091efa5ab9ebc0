// The phone page is resources only; this unit gives its library a body.
namespace estatica {
int phonePageLibrary()
{
    return 0;
}
} // namespace estatica

// The body of a room's layer check: the room's objects are linked whole
// beside this, so a call from the room to a room above it fails the link.
int main()
{
    return 0;
}

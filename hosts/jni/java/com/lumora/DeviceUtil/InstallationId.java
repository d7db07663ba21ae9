package com.lumora.DeviceUtil;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.AtomicMoveNotSupportedException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.security.SecureRandom;

/**
 * The device identifier the game reports: 32 random lower-case hex digits made on first use
 * and kept in the game's writable folder (file "installation-id", the same file the desktop
 * host keeps), never a hardware serial or a subscriber number. A new installation is a new
 * device to analytics, and nobody can be traced through it.
 */
public final class InstallationId {
    static final String FILE_NAME = "installation-id";
    // An id is 33 bytes; a file far larger is not one.
    private static final long MAX_BYTES = 4096;

    private static String id = "";

    private InstallationId() {}

    /** The writable folder; the id is read or made at once. */
    public static synchronized void useFolder(Path writableFolder) {
        id = readOrMake(writableFolder.resolve(FILE_NAME));
    }

    /** "" until a folder was given. */
    public static synchronized String get() {
        return id;
    }

    private static String readOrMake(Path file) {
        String made = randomId();
        if (Files.exists(file, LinkOption.NOFOLLOW_LINKS)) {
            // Only a regular file of the folder's is read: reading a FIFO in its place would
            // wait for ever, a link to a device would never end. Anything else is left alone.
            if (!isOurFile(file)) {
                System.err.println("analytics: cannot read " + file
                        + " (not a regular file of its folder); the installation id lasts for this run only");
                return made;
            }
            try {
                String stored = new String(Files.readAllBytes(file), StandardCharsets.US_ASCII).trim();
                if (isId(stored)) return stored;
            } catch (IOException unreadable) {
                System.err.println("analytics: cannot read " + file + "; the installation id lasts for this run only");
                return made;
            }
        }
        // A new installation, or a damaged id: a new one takes its place.
        try {
            Files.createDirectories(file.getParent());
            Path temporary = file.resolveSibling(FILE_NAME + ".tmp");
            Files.write(temporary, (made + "\n").getBytes(StandardCharsets.US_ASCII));
            try {
                Files.move(temporary, file, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
            } catch (AtomicMoveNotSupportedException notOnThisDisk) {
                Files.move(temporary, file, StandardCopyOption.REPLACE_EXISTING);
            }
        } catch (IOException cannotWrite) {
            System.err.println("analytics: cannot write " + file + "; the installation id lasts for this run only");
        }
        return made;
    }

    private static boolean isOurFile(Path file) {
        try {
            Path real = file.toRealPath();
            return real.startsWith(file.getParent().toRealPath()) && Files.isRegularFile(real)
                    && Files.size(real) <= MAX_BYTES;
        } catch (IOException unreachable) {
            return false;
        }
    }

    static boolean isId(String text) {
        return text.length() == 32 && text.chars().allMatch(c -> (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    }

    private static String randomId() {
        byte[] bytes = new byte[16];
        new SecureRandom().nextBytes(bytes);
        StringBuilder hex = new StringBuilder(32);
        for (byte b : bytes) hex.append(String.format("%02x", b & 0xff));
        return hex.toString();
    }
}
